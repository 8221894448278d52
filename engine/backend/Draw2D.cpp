/*
 * Collects triangles in pixel coordinates and sends them to OpenGL in as few draws as texture and
 * clip changes allow. Init runs once with a context current; then each pass is Begin, any number
 * of Quad, Fan and SetClip calls, and End. Waiting vertices all share the current texture,
 * coverage mode and clip, so Use and SetClip flush before changing any of these. Draw order is
 * call order, as depth testing is off.
 */
#include "engine/backend/Draw2D.hpp"

#include <algorithm>
#include <cmath>

namespace eng::backend {
namespace {
// Maps pixels to clip space and flips y: on a screen 800 wide, x 200 becomes -0.5, and y 0 becomes
// 1, the top edge.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
})";
// In coverage mode the red channel becomes alpha over white, so the vertex colour alone tints the
// glyph.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uCoverage) t = vec4(1.0, 1.0, 1.0, t.r);
    outColor = vColor * t;
})";

std::uint8_t Byte(float v) { return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Vertex2D Draw2D::MakeVertex(float x, float y, float u, float v, Color c) {
    return Vertex2D{x, y, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// The GL context must still be current here. Names that Init never created are 0 and are skipped.
Draw2D::~Draw2D() {
    program_.Destroy();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

bool Draw2D::Init() {
    if (!program_.Build("ui", kVertex, kFragment)) return false;
    screenLoc_ = program_.Uniform("uScreen");
    coverageLoc_ = program_.Uniform("uCoverage");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The offsets 0, 8 and 16 mirror Vertex2D: two floats, two floats, four bytes. A change to
    // that struct must be repeated here. The colour bytes are normalised to 0..1.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(16));
    glBindVertexArray(0);

    // One white texel lets plain shapes use the textured shader: multiplying by it leaves their
    // colour unchanged.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void Draw2D::Begin(int width, int height) {
    // At least 1, because the vertex shader divides by both.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    vertices_.clear();
    // Use replaces 0 with the white texture, so the first call in a pass never matches and sets
    // both texture and coverage.
    texture_ = 0;
    clipped_ = false;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha takes factor one, so that it adds up properly: 0.5 drawn over 0 leaves 0.5, where the
    // colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(screenLoc_, float(width_), float(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void Draw2D::Use(GLuint texture, bool coverage) {
    if (!texture) texture = white_;
    if (texture == texture_ && coverage == coverage_) return;
    Flush();
    texture_ = texture;
    coverage_ = coverage;
}

void Draw2D::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color,
                  GLuint texture, bool coverage) {
    Use(texture, coverage);
    // The corners run from the top left through the top right; the two triangles share the
    // diagonal a-c.
    Vertex2D a = MakeVertex(x0, y0, u0, v0, color), b = MakeVertex(x1, y0, u1, v0, color),
             c = MakeVertex(x1, y1, u1, v1, color), d = MakeVertex(x0, y1, u0, v1, color);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void Draw2D::Fan(const Vertex2D* v, int count, GLuint texture, bool coverage) {
    if (count < 3) return;
    Use(texture, coverage);
    // Five points give three triangles: 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < count; ++i) vertices_.insert(vertices_.end(), {v[0], v[i], v[i + 1]});
}

void Draw2D::Flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(coverageLoc_, coverage_ ? 1 : 0);
    // Relies on the program, vertex array and buffer that Begin bound; other GL code run in the
    // middle of a pass must restore them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex2D)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    vertices_.clear();
}

void Draw2D::SetClip(const Rect* clip) {
    if (!clip && !clipped_) return;
    if (clip && clipped_ && *clip == clip_) return;
    // The scissor applies when drawing happens, so waiting vertices must go out under the old
    // clip.
    Flush();
    clipped_ = clip != nullptr;
    if (!clipped_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    clip_ = *clip;
    // Rounds outwards so partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21, a
    // width of 11.
    int x0 = int(std::floor(clip->x)), x1 = int(std::ceil(clip->XMax()));
    int y0 = int(std::floor(clip->y)), y1 = int(std::ceil(clip->YMax()));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));  // GL counts rows from the bottom
}

void Draw2D::End() {
    // Draws the rest while the clip still holds, then lifts it. Blending stays on and depth
    // testing off for whatever is drawn next.
    Flush();
    SetClip(nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace eng::backend
