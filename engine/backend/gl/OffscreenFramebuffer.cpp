/*
 * Builds a framebuffer object from an RGBA8 texture and a depth-stencil renderbuffer of one size.
 * Create can be called again for a new size, because it first destroys what is there. A zero
 * handle means nothing exists, which lets Destroy run repeatedly.
 */
#include "engine/backend/gl/OffscreenFramebuffer.hpp"

#include "engine/core/Log.hpp"

namespace eng::gl {

bool OffscreenFramebuffer::Create(int width, int height) {
    Destroy();
    // A size of zero or less becomes 1, so Create(0, 540) makes a 1 by 540 target.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Framebuffer 0 ends up bound, whatever was bound before, so callers have to bind id() to draw
    // here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        LogError("GL: offscreen framebuffer is not complete");
        Destroy();
    }
    return complete;
}

void OffscreenFramebuffer::Destroy() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
    framebuffer_ = color_ = depth_ = 0;
}

}  // namespace eng::gl
