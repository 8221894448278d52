#pragma once
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace eng::gl {

// A linked program with its uniform locations looked up once.
class Program {
public:
    bool Build(const char* name, const char* vertex, const char* fragment);
    void Destroy();
    GLuint id() const { return id_; }
    GLint Uniform(const char* name);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Our own small set of programs: lit and unlit surfaces (meshes and particles), the sky, and the
// full-screen passes. Sources live in ShaderLibrary.cpp.
struct ShaderLibrary {
    Program surface;
    Program sky;
    Program image;

    bool Build();
    void Destroy();
};

// What the full-screen program does; chosen from the material's shader name and pass.
enum class ImageMode : int {
    Copy = 0,
    BloomPrefilter = 1,
    BloomDown = 2,
    BloomUp = 3,
    WastedComposite = 4,
    BoostComposite = 5,
    GrayScale = 6,
    Tint = 7,
    RadialBlur = 8,
};

}  // namespace eng::gl
