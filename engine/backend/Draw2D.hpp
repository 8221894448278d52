#pragma once
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "engine/backend/gl/ShaderLibrary.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"

namespace eng::backend {

struct Vertex2D {
    float x, y;  // pixels, top-left origin, y down
    float u, v;
    std::uint8_t r, g, b, a;
};

// Batches coloured, textured triangles in screen pixels over whatever was drawn before:
// the UI and the text use it. A change of texture flushes the batch.
class Draw2D {
public:
    Draw2D() = default;
    ~Draw2D();
    Draw2D(const Draw2D&) = delete;
    Draw2D& operator=(const Draw2D&) = delete;

    bool Init();
    void Begin(int width, int height);
    // coverage: the texture holds one coverage channel (font atlases), drawn as alpha.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color,
              GLuint texture, bool coverage = false);
    // A convex polygon as a fan from its first vertex.
    void Fan(const Vertex2D* vertices, int count, GLuint texture, bool coverage = false);
    // Keeps what follows inside `clip` (pixels, y down); null lifts the clip.
    void SetClip(const Rect* clip);
    void End();

    GLuint white() const { return white_; }
    static Vertex2D MakeVertex(float x, float y, float u, float v, Color color);

private:
    void Use(GLuint texture, bool coverage);
    void Flush();

    gl::Program program_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLint screenLoc_ = -1, coverageLoc_ = -1;
    GLuint texture_ = 0;
    bool coverage_ = false;
    bool clipped_ = false;
    Rect clip_;
    int width_ = 1, height_ = 1;
    std::vector<Vertex2D> vertices_;
};

}  // namespace eng::backend
