/*
 * Makes a current OpenGL context that shows nothing on screen. The constructor tries SDL when
 * DISPLAY is set and not empty, and goes on to EGL when that try is skipped or fails. Each try
 * stores a handle as soon as it exists, so whatever a failed try leaves behind is released by the
 * destructor, even when EGL takes over.
 */
#include "engine/backend/gl/HiddenContext.hpp"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/egl.h>

namespace eng::gl {

HiddenContext::HiddenContext() {
    const char* display = std::getenv("DISPLAY");
    ok_ = (display && *display && TrySdl()) || TryEgl();
}

bool HiddenContext::TrySdl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = "SDL video did not start";
        return false;
    }
    // Recorded at once so that the destructor balances this start, whichever later step fails.
    sdlInit_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    auto* window = SDL_CreateWindow("offscreen", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = "no hidden SDL window";
        return false;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = "no GL 3.3 core context through SDL";
        return false;
    }
    sdlContext_ = context;
    return SDL_GL_MakeCurrent(window, context) == 0;
}

bool HiddenContext::TryEgl() {
    // Mesa draws without any window system on a surfaceless display.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error_ = "no EGL platform displays";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error_ = "no surfaceless EGL display";
        return false;
    }
    eglDisplay_ = display;
    // EGL starts out bound to OpenGL ES, so desktop OpenGL has to be chosen before the context is
    // created.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "EGL has no desktop OpenGL";
        return false;
    }
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Neither a config nor a surface is given, so this context has no default framebuffer to draw
    // into; drawing needs a framebuffer object.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (context == EGL_NO_CONTEXT) {
        error_ = "no GL 3.3 core context through EGL";
        return false;
    }
    eglContext_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error_ = "EGL context cannot be made current";
        return false;
    }
    // Clears the message that a failed SDL try may have left.
    error_ = "";
    return true;
}

HiddenContext::~HiddenContext() {
    if (eglContext_) {
        // A context that is still current is not really destroyed until it is released, so it is
        // unbound first.
        eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(eglDisplay_, eglContext_);
    }
    if (eglDisplay_) eglTerminate(eglDisplay_);
    if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace eng::gl
