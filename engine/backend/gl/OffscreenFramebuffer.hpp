#pragma once
#include <epoxy/gl.h>

namespace eng::gl {

// A colour and depth framebuffer of its own, to draw "the screen" into without a window
// (tests, tools, screenshots at another size). Needs a current context.
class OffscreenFramebuffer {
public:
    OffscreenFramebuffer() = default;
    ~OffscreenFramebuffer() { Destroy(); }
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    bool Create(int width, int height);
    void Destroy();
    GLuint id() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng::gl
