#pragma once

namespace eng::gl {

// A GL 3.3 core context with nothing on screen: a hidden SDL window where a display exists,
// else a surfaceless EGL display. Made current on creation.
class HiddenContext {
public:
    HiddenContext();
    ~HiddenContext();
    HiddenContext(const HiddenContext&) = delete;
    HiddenContext& operator=(const HiddenContext&) = delete;

    bool ok() const { return ok_; }
    // Why there is no context, when there is none.
    const char* error() const { return error_; }

private:
    bool TrySdl();
    bool TryEgl();
    void* window_ = nullptr;
    void* sdlContext_ = nullptr;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    bool sdlInit_ = false;
    bool ok_ = false;
    const char* error_ = "";
};

}  // namespace eng::gl
