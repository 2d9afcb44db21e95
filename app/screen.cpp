// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The screen's scale, asked of the window system before GLUT opens the window.
#include "screen_scale.h"

#if defined(_WIN32)
#include "opengl.h"  // windows.h, lean
#elif !defined(__EMSCRIPTEN__)
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstring>
#endif

#if defined(_WIN32)
// The program's manifest declares it aware of the system's dots per inch, so Windows reports
// them here and does not stretch the window as a picture.
ScreenScale screenScale(int, const char* const*)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return scaleOfDpi(dpi);
}
#elif defined(__EMSCRIPTEN__)
// The page sizes its canvas's drawing buffer and maps the pointer itself.
ScreenScale screenScale(int, const char* const*) { return {}; }
#else
// freeglut's own connection is out of reach until the window exists, and the window's size
// must be known before; so a connection of its own, to the display GLUT will open, reads the
// resources that desktops set for their scale (xrdb's RESOURCE_MANAGER, read as it opens).
// Where the display cannot be opened, GLUT says so itself a moment later.
ScreenScale screenScale(int argc, const char* const* argv)
{
    Display* display = XOpenDisplay(displayOption(argc, argv));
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
