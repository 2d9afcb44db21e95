// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The screen's scale, asked of the window system before GLUT opens the window, and how the
// window's pixels stand for the view's.
#include "screen_scale.h"

#if defined(_WIN32)
#include "opengl.h"  // windows.h, lean
#elif defined(__EMSCRIPTEN__)
#include "window_library.h"  // the page's GLUT, which knows its canvas
#else
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstring>
#endif

#if defined(_WIN32)
// The program's manifest declares it aware of the system's dots per inch, so Windows reports
// them here and does not stretch the window as a picture.
ScreenScale screenScale(const char*)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return scaleOfDpi(dpi);
}
#elif defined(__EMSCRIPTEN__)
// The page sizes its canvas's drawing buffer itself, in device pixels.
ScreenScale screenScale(const char*) { return {}; }

// The window's pixels are the canvas's drawing buffer's, whose size and box change with the
// page's layout, its pixel ratio and full screen: asked at each use.
PointerScale pointerScale(ScreenScale)
{
    double cssWidth = 0.0, cssHeight = 0.0;
    int fullScreen = 0;
    glutPageCanvasBox(&cssWidth, &cssHeight, &fullScreen);
    return pagePointerScale(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), cssWidth,
                            cssHeight, fullScreen != 0);
}
#else
// freeglut's own connection is out of reach until the window exists, and the window's size
// must be known before; so a connection of its own, to the display GLUT will open, reads the
// resources that desktops set for their scale (xrdb's RESOURCE_MANAGER, read as it opens).
// Where the display cannot be opened, GLUT says so itself a moment later.
ScreenScale screenScale(const char* displayName)
{
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return {};
    }
    ScreenScale scale;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        XrmDatabase database = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value{};
        if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
            value.addr != nullptr) {
            scale = scaleOfXftDpi({value.addr, strnlen(value.addr, value.size)});
        }
        XrmDestroyDatabase(database);
    }
    XCloseDisplay(display);
    return scale;
}
#endif

#if !defined(__EMSCRIPTEN__)
// The desktop's window keeps the scale it opened at.
PointerScale pointerScale(ScreenScale screen) { return desktopPointerScale(screen); }
#endif
