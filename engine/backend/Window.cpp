/*
 * Starts SDL video, opens a window and makes its OpenGL context current, then hands all three to
 * one Window object. Open fills that object step by step, so a failure halfway returns null and
 * the destructor releases just what was already made. The drawable size is asked from SDL at each
 * call and not stored, so it follows a resize.
 */
#include "engine/backend/Window.hpp"

#include <epoxy/gl.h>

#include "engine/core/Log.hpp"

namespace eng::backend {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogWarning(std::string("No video device: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // A screen is opaque: without an alpha channel read-backs never come out see-through.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);

    // From here on the Window gives back the video subsystem, also on the early returns below.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        LogWarning(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        LogWarning(std::string("Cannot create an OpenGL 3.3 context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // The version is ten times the major number plus the minor, so 3.3 gives 33. The query needs a
    // current context.
    if (epoxy_gl_version() < 33) {
        LogWarning("OpenGL 3.3 is needed, the display offers " + std::to_string(epoxy_gl_version()));
        return nullptr;
    }
    // Adaptive vsync first, then plain vsync; without either the loop sleeps between frames.
    w->vsync_ = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    Log(std::string("Window ") + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
        ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
        (w->vsync_ ? ", vsync" : ", no vsync"));
    return w;
}

Window::~Window() {
    // The context goes before its window and the subsystem last. Either handle is null after an
    // Open that failed early.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace eng::backend
