// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// GLUT for the page, on Emscripten's public html5.h: the window is the page's canvas, its pixels
// the drawing buffer's, each animation frame calls idle once and then draws, and every browser
// event the program acts on is heard here, in listen(), and handed to web/glut_input.cpp's rules.
#include <GL/glut.h>

#include "glut_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstring>

static_assert(glutCodes::leftButton == GLUT_LEFT_BUTTON && glutCodes::down == GLUT_DOWN &&
              glutCodes::up == GLUT_UP);
static_assert(glutCodes::keyLeft == GLUT_KEY_LEFT && glutCodes::keyUp == GLUT_KEY_UP &&
              glutCodes::keyRight == GLUT_KEY_RIGHT && glutCodes::keyDown == GLUT_KEY_DOWN &&
              glutCodes::keyPageUp == GLUT_KEY_PAGE_UP &&
              glutCodes::keyPageDown == GLUT_KEY_PAGE_DOWN && glutCodes::keyHome == GLUT_KEY_HOME &&
              glutCodes::keyEnd == GLUT_KEY_END && glutCodes::keyInsert == GLUT_KEY_INSERT);

namespace {
constexpr const char* canvas = "#canvas";  // the page's canvas, by its id
constexpr const char* canvasId = "canvas";

using FrameRequest = decltype(emscripten_request_animation_frame(nullptr, nullptr));

struct Window {
    int width = 300;  // the size asked for, the buffer's until the canvas has one
    int height = 300;
    unsigned displayMode = GLUT_RGB | GLUT_SINGLE;
    bool made = false;
    bool ended = false;   // exit() was called: nothing runs any more
    int bufferWidth = 0;  // the drawing buffer, the window's pixels
    int bufferHeight = 0;

    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*idle)() = nullptr;
    void (*windowStatus)(int) = nullptr;
    void (*contextLost)() = nullptr;  // the OpenGL layer's
    void (*contextRestored)() = nullptr;

    bool frameRequested = false;
    FrameRequest frame = 0;
    bool redisplayRequested = false;
    bool pageAwaitsFrame = false;  // the page asked to hear when the next frame is drawn

    PageInput input;
};
// Constant: the OpenGL layer may tell it of itself as the program starts.
constinit Window window;

// What the page offers and is told, in its own JavaScript (which clang-format would take for C).
// clang-format off

// The page's message that the browser refused WebGL (Module.noWebGL).
EM_JS(void, tellPageWebGLIsRefused, (), {
  if (Module["noWebGL"]) Module["noWebGL"]();
});

// The page hears that the browser took the context back (Module.onContextLost) and gave it
// again (Module.onContextRestored).
EM_JS(void, tellPageContextIsLost, (), {
  if (Module["onContextLost"]) Module["onContextLost"]();
});

EM_JS(void, tellPageContextIsRestored, (), {
  if (Module["onContextRestored"]) Module["onContextRestored"]();
});

// The page hears that a frame it asked for is drawn, while its picture is still the drawing
// buffer's (Module.whenDrawn's callbacks): a picture of the canvas taken then is that frame.
EM_JS(void, tellPageFrameIsDrawn, (), {
  if (Module["glutPageDrawn"]) Module["glutPageDrawn"]();
});

EM_JS(int, focusIsOnAButton, (), {
  return document.activeElement instanceof HTMLButtonElement;
});

// What html5.h has no callback for, each listener kept to be removed again:
// - Module.pressKey(keyCode), for the page's buttons, through the keyboard's own rules, and
//   Module.whenDrawn(callback), which draws a frame and calls back as it is drawn;
// - the drawing buffer follows the canvas on the two triggers that catch every change of its
//   size in device pixels: a ResizeObserver for its box (the window resized, a phone turned,
//   full screen begun or ended, the page's layout), and a media query for the pixel ratio (the
//   browser's zoom, a screen of another density), which changes no box;
// - a right-click or a long press on the canvas is the program's, not a context menu's;
// - Safari's gestures, its touchpad's pinch, zoom the galaxy instead of the page.
EM_JS(void, connectPage, (), {
  var canvas = Module["canvas"];
  var listeners = [];
  function listen(target, type, listener) {
    target.addEventListener(type, listener);
    listeners.push([target, type, listener]);
  }
  Module["pressKey"] = function (keyCode) { Module["_glutPagePressedKey"](keyCode); };
  var awaiting = [];
  Module["whenDrawn"] = function (callback) {
    awaiting.push(callback);
    Module["_glutPageAwaitFrame"]();
  };
  Module["glutPageDrawn"] = function () {
    awaiting.splice(0).forEach(function (callback) { callback(); });
  };
  var fit = function () { Module["_glutPageCanvasChanged"](); };
  var observer = window.ResizeObserver ? new ResizeObserver(fit) : null;
  if (observer) observer.observe(canvas);
  var ratio = null;
  function ratioChanged() {
    ratio.removeEventListener("change", ratioChanged);
    fit();
    followPixelRatio();
  }
  function followPixelRatio() {
    ratio = window.matchMedia && matchMedia("(resolution: " + devicePixelRatio + "dppx)");
    if (ratio && ratio.addEventListener) ratio.addEventListener("change", ratioChanged);
  }
  followPixelRatio();
  listen(canvas, "contextmenu", function (event) { event.preventDefault(); });
  ["gesturestart", "gesturechange", "gestureend"].forEach(function (type, phase) {
    listen(canvas, type, function (event) {
      event.preventDefault();
      Module["_glutPageGesture"](phase, Number(event.scale));
    });
  });
  Module["glutPageDisconnect"] = function () {
    if (observer) observer.disconnect();
    if (ratio && ratio.removeEventListener) ratio.removeEventListener("change", ratioChanged);
    listeners.forEach(function (l) { l[0].removeEventListener(l[1], l[2]); });
    delete Module["pressKey"];
    delete Module["whenDrawn"];
  };
});

EM_JS(void, disconnectPage, (), {
  if (Module["glutPageDisconnect"]) Module["glutPageDisconnect"]();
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
                    if (window.pageAwaitsFrame) {
                        window.pageAwaitsFrame = false;
                        tellPageFrameIsDrawn();
                    }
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

// The canvas at an event: its box, and the buffer that is the window.
Canvas canvasNow()
{
    Canvas now;
    emscripten_get_element_css_size(canvas, &now.cssWidth, &now.cssHeight);
    now.width = window.bufferWidth;
    now.height = window.bufferHeight;
    return now;
}

// The canvas's size in device pixels; zero while it is not displayed.
void canvasInDevicePixels(int& width, int& height)
{
    const Canvas now = canvasNow();
    const double ratio = emscripten_get_device_pixel_ratio();
    width = devicePixels(now.cssWidth, ratio);
    height = devicePixels(now.cssHeight, ratio);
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

// The rules' calls, to the program's handlers.
struct Handlers final : GlutCalls {
    void keyboard(unsigned char key, int x, int y) override
    {
        if (window.keyboard != nullptr) {
            window.keyboard(key, x, y);
        }
    }
    void special(int key, int x, int y) override
    {
        if (window.special != nullptr) {
            window.special(key, x, y);
        }
    }
    void mouse(int button, int state, int x, int y) override
    {
        if (window.mouse != nullptr) {
            window.mouse(button, state, x, y);
        }
    }
    void motion(int x, int y) override
    {
        if (window.motion != nullptr) {
            window.motion(x, y);
        }
    }
    void leaveFullScreen() override { emscripten_exit_fullscreen(); }
};
Handlers handlers;

// Each returns whether GLUT took the event: the browser then does nothing more with it (an
// arrow scrolls no page, a wheel zooms no page).
EM_BOOL keyPressed(int, const EmscriptenKeyboardEvent* event, void*)
{
    return keyDown(window.input,
                   {event->keyCode, event->key, event->ctrlKey || event->altKey || event->metaKey,
                    focusIsOnAButton() != 0, fullScreen()},
                   handlers);
}

// Pressed on the canvas; moved and released anywhere in the page.
EM_BOOL mousePressed(int, const EmscriptenMouseEvent* event, void*)
{
    return mouseDown(window.input, event->button, event->targetX, event->targetY, event->clientX,
                     event->clientY, canvasNow(), handlers);
}

EM_BOOL mouseMoved(int, const EmscriptenMouseEvent* event, void*)
{
    return mouseMove(window.input, event->clientX, event->clientY, canvasNow(), handlers);
}

EM_BOOL mouseReleased(int, const EmscriptenMouseEvent* event, void*)
{
    return mouseUp(window.input, event->button, event->clientX, event->clientY, canvasNow(),
                   handlers);
}

// Each finger that landed, moved, lifted or was cancelled. Cancelling a touch's start keeps the
// browser from making mouse events of it too; the canvas's touch-action already keeps the page
// still.
EM_BOOL touched(int type, const EmscriptenTouchEvent* event, void*)
{
    const FingerChange change = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? FingerChange::landed
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? FingerChange::moved
                                : type == EMSCRIPTEN_EVENT_TOUCHEND  ? FingerChange::lifted
                                                                     : FingerChange::cancelled;
    const Canvas now = canvasNow();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& finger = event->touches[i];
        if (finger.isChanged) {
            fingerChanged(window.input, change, finger.identifier, finger.targetX, finger.targetY,
                          now, handlers);
        }
    }
    return change == FingerChange::landed ? EM_TRUE : EM_FALSE;
}

// The wheel, or a touchpad's scroll or pinch, over the canvas.
EM_BOOL wheeled(int, const EmscriptenWheelEvent* event, void*)
{
    wheelTurned(window.input, event->deltaY, event->deltaMode, event->mouse.ctrlKey, handlers);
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

// Browsers take a WebGL context back under memory pressure or when a phone puts the page in the
// background. Cancelling the loss lets the browser give it back; the OpenGL layer then makes
// its resources again, and the window is drawn again, as one shown again is.
EM_BOOL contextLost(int, const void*, void*)
{
    if (window.contextLost != nullptr) {
        window.contextLost();
    }
    tellPageContextIsLost();
    return EM_TRUE;
}

EM_BOOL contextRestored(int, const void*, void*)
{
    if (window.contextRestored != nullptr) {
        window.contextRestored();
    }
    glutPostRedisplay();
    tellPageContextIsRestored();
    return EM_TRUE;
}

// Every browser event the program acts on, registered here and removed in stopListening.
void listen()
{
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, keyPressed);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, mousePressed);
    emscripten_set_mousemove_callback(page, nullptr, EM_TRUE, mouseMoved);
    emscripten_set_mouseup_callback(page, nullptr, EM_TRUE, mouseReleased);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, touched);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, touched);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, touched);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, touched);
    emscripten_set_wheel_callback(canvas, nullptr, EM_FALSE, wheeled);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, tabVisibilityChanged);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, contextRestored);
    connectPage();
}

void stopListening()
{
    emscripten_html5_remove_all_event_listeners();
    disconnectPage();
}
}  // namespace

// For the page's own JavaScript (connectPage).
extern "C" EMSCRIPTEN_KEEPALIVE void glutPagePressedKey(unsigned keyCode)
{
    if (!window.ended) {
        keyDown(window.input, KeyPress{keyCode, {}, false, false, fullScreen()}, handlers);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void glutPageCanvasChanged() { fitCanvas(); }

extern "C" EMSCRIPTEN_KEEPALIVE void glutPageAwaitFrame()
{
    window.pageAwaitsFrame = true;
    glutPostRedisplay();
}

extern "C" EMSCRIPTEN_KEEPALIVE void glutPageGesture(int phase, double scale)
{
    gestureChanged(window.input, static_cast<GesturePhase>(phase), scale, handlers);
}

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

int glutGet(GLenum what)
{
    switch (what) {
    case GLUT_WINDOW_WIDTH:
        return window.bufferWidth;
    case GLUT_WINDOW_HEIGHT:
        return window.bufferHeight;
    default:
        return 0;
    }
}

void glutPageCanvasBox(double* cssWidth, double* cssHeight, int* full)
{
    emscripten_get_element_css_size(canvas, cssWidth, cssHeight);
    *full = fullScreen() ? 1 : 0;
}

void glutPageContextFuncs(void (*lost)(), void (*restored)())
{
    window.contextLost = lost;
    window.contextRestored = restored;
}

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
    stopListening();
    expectTheEndingThrow();
    emscripten_force_exit(status);
}
}
