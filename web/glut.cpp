// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// GLUT for the page, on Emscripten's public html5.h: the window is the page's canvas, each
// animation frame calls idle once and then draws, and the page's keys, mouse and touch reach
// the handlers as desktop GLUT's events do (the rules are web/glut_input.cpp's).
#include <GL/glut.h>

#include "glut_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstring>

namespace {
constexpr const char* canvas = "#canvas";  // the page's canvas, by its id
constexpr const char* canvasId = "canvas";

using FrameRequest = decltype(emscripten_request_animation_frame(nullptr, nullptr));

struct Window {
    int width = 300;  // the size asked for, in window pixels: pointer positions are in these
    int height = 300;
    unsigned displayMode = GLUT_RGB | GLUT_SINGLE;
    bool made = false;
    bool ended = false;   // exit() was called: nothing runs any more
    int bufferWidth = 0;  // the drawing buffer, in device pixels
    int bufferHeight = 0;

    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*idle)() = nullptr;
    void (*windowStatus)(int) = nullptr;

    bool frameRequested = false;
    FrameRequest frame = 0;
    bool redisplayRequested = false;

    unsigned buttons = 0;  // pressed on the canvas and not yet released, a bit each
    int canvasLeft = 0;    // the canvas's corner in the page's client area, at the last press
    int canvasTop = 0;
    int x = 0;  // the pointer's last position given to the handlers, in window pixels
    int y = 0;
    Touches touches;           // the fingers on the canvas
    double wheelTravel = 0.0;  // the wheel's pixels not yet taken as zoom steps
};
Window window;

// What the page offers and is told, in its own JavaScript (which clang-format would take for C).
// clang-format off

// The page's message that the browser refused WebGL (Module.noWebGL).
EM_JS(void, tellPageWebGLIsRefused, (), {
  if (Module["noWebGL"]) Module["noWebGL"]();
});

EM_JS(int, focusIsOnAButton, (), {
  return document.activeElement instanceof HTMLButtonElement;
});

// Module.pressKey(keyCode) for the page's buttons, through the keyboard's own rules; and the
// drawing buffer follows the canvas whenever its box changes, which no html5.h event reports
// alone, or the pixel ratio does (the browser's zoom, a screen of another density).
EM_JS(void, connectPage, (), {
  Module["pressKey"] = function (keyCode) { Module["_glutPagePressedKey"](keyCode); };
  var fit = function () { Module["_glutPageCanvasChanged"](); };
  if (window.ResizeObserver) new ResizeObserver(fit).observe(Module["canvas"]);
  (function followPixelRatio() {
    var ratio = window.matchMedia && matchMedia("(resolution: " + devicePixelRatio + "dppx)");
    if (ratio && ratio.addEventListener) {
      ratio.addEventListener("change", function () {
        fit();
        followPixelRatio();
      }, { once: true });
    }
  })();
});

// The page hears that the window is shown and its handlers are in place, before its first frame
// (Module.onRunning): keys it presses now act before anything is drawn.
EM_JS(void, tellPageItRuns, (), {
  if (Module["onRunning"]) Module["onRunning"]();
});

// exit() ends the runtime by throwing from inside whichever handler called it, after the page
// has been told (Module.onExit): that throw is the program's end, not an error to report.
EM_JS(void, expectTheEndingThrow, (), {
  window.addEventListener("error", function absorb(event) {
    window.removeEventListener("error", absorb, true);
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);
});
// clang-format on

void requestFrame()
{
    if (!window.frameRequested && !window.ended) {
        window.frameRequested = true;
        window.frame = emscripten_request_animation_frame(
            [](double, void*) -> EM_BOOL {
                window.frameRequested = false;
                if (window.idle != nullptr) {
                    window.idle();
                    // The next frame, whether or not idle asked for a redisplay.
                    if (window.idle != nullptr) {
                        requestFrame();
                    }
                }
                if (window.redisplayRequested && window.display != nullptr) {
                    window.redisplayRequested = false;
                    window.display();
                }
                return EM_FALSE;
            },
            nullptr);
    }
}

bool fullScreen()
{
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
           status.isFullscreen && std::strcmp(status.id, canvasId) == 0;
}

// The drawing buffer at a size in device pixels, and reshape told of it as of a resized window.
void resizeBuffer(int width, int height)
{
    window.bufferWidth = width;
    window.bufferHeight = height;
    emscripten_set_canvas_element_size(canvas, width, height);
    if (window.reshape != nullptr) {
        window.reshape(width, height);
    }
    glutPostRedisplay();
}

// The canvas's size in device pixels; zero while it is not displayed.
void canvasInDevicePixels(int& width, int& height)
{
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = devicePixels(cssWidth, ratio);
    height = devicePixels(cssHeight, ratio);
}

// A star stays one pixel of the screen, at any pixel ratio and in full screen. A hidden canvas
// (a lost context, the program ended) has no size to follow.
void fitCanvas()
{
    int width = 0, height = 0;
    canvasInDevicePixels(width, height);
    if (window.made && !window.ended && width > 0 && height > 0 &&
        (width != window.bufferWidth || height != window.bufferHeight)) {
        resizeBuffer(width, height);
    }
}

// Says whether the key was GLUT's; the browser then does nothing more with it (an arrow
// scrolls no page).
bool pressKey(const KeyPress& press)
{
    const KeyAction action = keyAction(press);
    switch (action.kind) {
    case KeyAction::Kind::browser:
        return false;
    case KeyAction::Kind::leaveFullScreen:
        emscripten_exit_fullscreen();
        break;
    case KeyAction::Kind::character:
        if (window.keyboard != nullptr) {
            window.keyboard(static_cast<unsigned char>(action.code), window.x, window.y);
        }
        break;
    case KeyAction::Kind::special:
        if (window.special != nullptr) {
            window.special(action.code, window.x, window.y);
        }
        break;
    }
    return true;
}

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    return pressKey({event->keyCode, event->key, event->ctrlKey || event->altKey || event->metaKey,
                     focusIsOnAButton() != 0, fullScreen()});
}

// Moves the pointer to an offset from the canvas's corner, in CSS pixels; says whether its
// position in window pixels changed.
bool movePointer(double offsetX, double offsetY)
{
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    const bool full = fullScreen();
    const int x = windowPosition(offsetX, window.width, cssWidth, full);
    const int y = windowPosition(offsetY, window.height, cssHeight, full);
    const bool moved = x != window.x || y != window.y;
    window.x = x;
    window.y = y;
    return moved;
}

void press(int button, double offsetX, double offsetY)
{
    movePointer(offsetX, offsetY);
    window.buttons |= 1u << button;
    if (window.mouse != nullptr) {
        window.mouse(button, GLUT_DOWN, window.x, window.y);
    }
}

// A release only of a button pressed on the canvas, as a window hears only of its own presses.
bool release(int button, double offsetX, double offsetY)
{
    if ((window.buttons & (1u << button)) == 0) {
        return false;
    }
    window.buttons &= ~(1u << button);
    movePointer(offsetX, offsetY);
    if (window.mouse != nullptr) {
        window.mouse(button, GLUT_UP, window.x, window.y);
    }
    return true;
}

// Motion with a button held, wherever the pointer goes, as a window's grab of the pointer.
bool drag(double offsetX, double offsetY)
{
    if (window.buttons == 0) {
        return false;
    }
    if (movePointer(offsetX, offsetY) && window.motion != nullptr) {
        window.motion(window.x, window.y);
    }
    return true;
}

constexpr int mouseButtons = 5;  // a DOM mouse event's buttons: 0 to 4

// Pressed on the canvas; moved and released anywhere in the page.
EM_BOOL mouseDown(int, const EmscriptenMouseEvent* event, void*)
{
    if (event->button >= mouseButtons) {
        return EM_FALSE;
    }
    window.canvasLeft = event->clientX - event->targetX;
    window.canvasTop = event->clientY - event->targetY;
    press(event->button, event->targetX, event->targetY);
    return EM_TRUE;
}

EM_BOOL mouseMove(int, const EmscriptenMouseEvent* event, void*)
{
    return drag(event->clientX - window.canvasLeft, event->clientY - window.canvasTop);
}

EM_BOOL mouseUp(int, const EmscriptenMouseEvent* event, void*)
{
    return event->button < mouseButtons &&
           release(event->button, event->clientX - window.canvasLeft,
                   event->clientY - window.canvasTop);
}

// The zoom's steps, through the same callback as the arrow keys and the page's buttons.
void zoom(int steps)
{
    for (; steps != 0 && window.special != nullptr; steps += steps > 0 ? -1 : 1) {
        window.special(steps > 0 ? GLUT_KEY_DOWN : GLUT_KEY_UP, window.x, window.y);
    }
}

// Each finger that landed, moved or lifted, by the rules of glut_input: one finger drags as the
// left button, two pinch to zoom. Cancelling a touch's start keeps the browser from making mouse
// events of it too; the canvas's touch-action already keeps the page still.
EM_BOOL touch(int type, const EmscriptenTouchEvent* event, void*)
{
    const FingerChange change = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? FingerChange::landed
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? FingerChange::moved
                                                                     : FingerChange::lifted;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& finger = event->touches[i];
        if (!finger.isChanged) {
            continue;
        }
        const TouchAction action =
            touchChanged(window.touches, change, finger.identifier, finger.targetX, finger.targetY);
        switch (action.button) {
        case TouchAction::Button::none:
            break;
        case TouchAction::Button::press:
            press(GLUT_LEFT_BUTTON, action.x, action.y);
            break;
        case TouchAction::Button::move:
            drag(action.x, action.y);
            break;
        case TouchAction::Button::release:
            release(GLUT_LEFT_BUTTON, action.x, action.y);
            break;
        }
        zoom(action.zoomSteps);
    }
    return change == FingerChange::landed ? EM_TRUE : EM_FALSE;
}

// The wheel, or a touchpad's scroll or pinch, over the canvas zooms, and neither scrolls nor
// zooms the page.
EM_BOOL wheel(int, const EmscriptenWheelEvent* event, void*)
{
    zoom(wheelSteps(window.wheelTravel, event->deltaY, event->deltaMode, event->mouse.ctrlKey));
    return EM_TRUE;
}

// A hidden tab is a hidden window; shown again, the page is seen whole.
void reportVisibility(bool hidden)
{
    if (window.windowStatus != nullptr) {
        window.windowStatus(hidden ? GLUT_HIDDEN : GLUT_FULLY_RETAINED);
    }
}

EM_BOOL tabVisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    reportVisibility(event->hidden);
    return EM_FALSE;
}

void listen()
{
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, keyDown);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, mouseDown);
    emscripten_set_mousemove_callback(page, nullptr, EM_TRUE, mouseMove);
    emscripten_set_mouseup_callback(page, nullptr, EM_TRUE, mouseUp);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, touch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, touch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, touch);
    emscripten_set_wheel_callback(canvas, nullptr, EM_FALSE, wheel);
    const auto fit = [](int, const auto*, void*) -> EM_BOOL {
        fitCanvas();
        return EM_FALSE;
    };
    emscripten_set_resize_callback(page, nullptr, EM_FALSE, static_cast<em_ui_callback_func>(fit));
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             static_cast<em_fullscreenchange_callback_func>(fit));
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, tabVisibilityChanged);
    connectPage();
}
}  // namespace

// For the page's own JavaScript (connectPage).
extern "C" EMSCRIPTEN_KEEPALIVE void glutPagePressedKey(unsigned keyCode)
{
    if (!window.ended) {
        pressKey(KeyPress{keyCode, {}, false, false, fullScreen()});
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void glutPageCanvasChanged() { fitCanvas(); }

extern "C" {
// There is no command line in a page.
void glutInit(int*, char**) {}

// The page lays the canvas out.
void glutInitWindowPosition(int, int) {}

void glutInitWindowSize(int width, int height)
{
    window.width = width;
    window.height = height;
}

void glutInitDisplayMode(unsigned int mode) { window.displayMode = mode; }

// The window is the page's canvas, drawn with WebGL 1 and no extension. Where the browser
// refuses a context, the page says so, and the program stops here, at its window, quietly:
// without a context there is nothing it can draw.
int glutCreateWindow(const char*)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = (window.displayMode & GLUT_ALPHA) != 0;
    attributes.depth = (window.displayMode & GLUT_DEPTH) != 0;
    attributes.stencil = (window.displayMode & GLUT_STENCIL) != 0;
    attributes.antialias = (window.displayMode & GLUT_MULTISAMPLE) != 0;
    attributes.majorVersion = 1;
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        tellPageWebGLIsRefused();
        emscripten_exit_with_live_runtime();
    }
    window.made = true;
    listen();
    return 1;
}

void glutDisplayFunc(void (*callback)()) { window.display = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { window.reshape = callback; }
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { window.keyboard = callback; }
void glutSpecialFunc(void (*callback)(int, int, int)) { window.special = callback; }
void glutMouseFunc(void (*callback)(int, int, int, int)) { window.mouse = callback; }
void glutMotionFunc(void (*callback)(int, int)) { window.motion = callback; }
void glutWindowStatusFunc(void (*callback)(int)) { window.windowStatus = callback; }

void glutIdleFunc(void (*callback)())
{
    window.idle = callback;
    if (callback != nullptr) {
        requestFrame();
    }
}

void glutPostRedisplay()
{
    window.redisplayRequested = true;
    requestFrame();
}

// The browser shows what a frame drew once the frame's task ends.
void glutSwapBuffers() {}

// The window is reshaped to its drawing buffer, shown (in a tab that may be hidden) and drawn;
// from then on the browser's events and animation frames run the handlers, and the program
// lives on after main until exit().
void glutMainLoop()
{
    int width = 0, height = 0;
    canvasInDevicePixels(width, height);
    resizeBuffer(width > 0 ? width : window.width, height > 0 ? height : window.height);
    EmscriptenVisibilityChangeEvent visibility{};
    emscripten_get_visibility_status(&visibility);
    reportVisibility(visibility.hidden);
    tellPageItRuns();
    emscripten_exit_with_live_runtime();
}

// exit() (linked with -Wl,--wrap=exit) ends the program as a process ends, even while a frame is
// pending: no frame or event reaches a handler after it. Ending the runtime calls the page's
// Module.onExit.
[[noreturn]] void __wrap_exit(int status)
{
    window.ended = true;
    if (window.frameRequested) {
        emscripten_cancel_animation_frame(window.frame);
    }
    emscripten_html5_remove_all_event_listeners();
    expectTheEndingThrow();
    emscripten_force_exit(status);
}
}
