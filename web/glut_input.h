// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// What the page's keys, mouse, fingers, wheel and gestures are to GLUT, free of the browser:
// web/glut.cpp hands each event to these rules and carries out the calls they make.
#pragma once

#include <array>
#include <string_view>

// GLUT's codes that the rules give, with freeglut's values (web/glut.cpp holds them to its
// header's).
namespace glutCodes {
constexpr int leftButton = 0;
constexpr int down = 0;
constexpr int up = 1;
constexpr int keyLeft = 100;
constexpr int keyUp = 101;
constexpr int keyRight = 102;
constexpr int keyDown = 103;
constexpr int keyPageUp = 104;
constexpr int keyPageDown = 105;
constexpr int keyHome = 106;
constexpr int keyEnd = 107;
constexpr int keyInsert = 108;
}  // namespace glutCodes

// What the rules ask of GLUT: the handlers' calls, positions in the window's pixels, and the
// end of full screen.
class GlutCalls {
public:
    virtual void keyboard(unsigned char key, int x, int y) = 0;
    virtual void special(int key, int x, int y) = 0;
    virtual void mouse(int button, int state, int x, int y) = 0;
    virtual void motion(int x, int y) = 0;
    virtual void leaveFullScreen() = 0;

protected:
    ~GlutCalls() = default;
};

// A key as the browser reports it.
struct KeyPress {
    unsigned keyCode = 0;     // the DOM's keyCode; the page's buttons give only this
    std::string_view key;     // the DOM's key: the character typed, or the key's name
    bool modified = false;    // Ctrl, Alt or Meta held
    bool onButton = false;    // a button of the page has the focus
    bool fullScreen = false;  // the canvas fills the screen
};

// What GLUT makes of it.
struct KeyAction {
    enum class Kind {
        browser,          // not GLUT's: the browser acts on it as on any page
        character,        // the keyboard callback, with code as the character
        special,          // the special-key callback, with GLUT's code
        leaveFullScreen,  // Escape in full screen, as browsers make it
    };
    Kind kind = Kind::browser;
    int code = 0;

    bool operator==(const KeyAction&) const = default;
};

KeyAction keyAction(const KeyPress& press);

// The canvas at an event: its box in CSS pixels, and its drawing buffer, which is the window,
// in device pixels.
struct Canvas {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    int width = 0;
    int height = 0;
};

// A pointer's offset from the canvas's corner, in CSS pixels, as a position in the window's
// pixels: times the buffer's pixels over the box's, rounded down. Positions outside the canvas
// continue the same scale; a canvas without a size scales by one. A position beyond an int's
// range is held at its bounds, and one that is not a number is 0.
int windowPosition(double offset, int bufferPixels, double cssPixels);

// The drawing buffer's side, in device pixels, for a canvas side in CSS pixels.
int devicePixels(double cssPixels, double pixelRatio);

// Fingers on the canvas. The first to land on an empty canvas drags, as the left button, and
// keeps the drag until it lifts; no other finger turns the disc. While two or more are down,
// the first two pinch: the drag rests (the button is up), and the change of their distance
// zooms in the arrow keys' steps. When the dragging finger is alone again, its drag goes on
// from where it is, so nothing jumps.
struct Touches {
    struct Finger {
        long id = 0;
        double x = 0.0;  // from the canvas's corner, in CSS pixels
        double y = 0.0;
    };
    static constexpr int most = 10;   // fingers followed at once; further ones are not seen
    std::array<Finger, most> down{};  // in the order they landed
    int count = 0;
    bool hasDragger = false;  // the finger that landed on an empty canvas, until it lifts
    long dragger = 0;
    bool dragging = false;  // the left button is down for it
    bool pinching = false;
    long pinched[2] = {0, 0};  // the two fingers of the pinch
    double reference = 0.0;    // their distance at the pinch's present step, in CSS pixels
};

// What one finger's change makes of GLUT's input: at most one of the left button's press,
// motion or release, at a position in CSS pixels from the canvas's corner, then zoom steps.
struct TouchAction {
    enum class Button { none, press, move, release };
    Button button = Button::none;
    double x = 0.0;
    double y = 0.0;
    int zoomSteps = 0;  // positive zooms in (Down's step), negative out (Up's)

    bool operator==(const TouchAction&) const = default;
};

// A finger the browser cancels is as one lifted.
enum class FingerChange { landed, moved, lifted, cancelled };

TouchAction touchChanged(Touches& touches, FingerChange change, long id, double x, double y);

// However far fingers, a wheel or a gesture go in one event, they zoom at most this many
// steps: a bound on the work, far beyond any hand's.
constexpr int mostZoomSteps = 1000;

// The zoom steps for two fingers now at a distance, from a reference distance that each step
// moves by the zoom's factor: a step in each time the distance reaches the reference over 0.99,
// a step out each time it falls to the reference times 0.99. So the galaxy grows as the
// fingers spread, by about one step per 1% of their distance, and a hand held still does not
// flicker between two steps. Distances in any one unit; a distance that is not a positive
// number takes no step, and a reference that is not one becomes the distance.
int pinchSteps(double& reference, double distance);

// The zoom steps for a turn of the wheel over the canvas: its travel in pixels (a line is 40, a
// page 800), added up over events, gives a step for each 20 pixels, or each pixel with Ctrl,
// which is how browsers send a touchpad's pinch (about 1% of scale per pixel). A notch of the
// wheel (100 or 120 pixels, or 3 lines) is 5 or 6 steps; turned away from the user, it zooms
// in. travel keeps what is left over, its sign the direction, for the next event.
int wheelSteps(double& travel, double delta, unsigned long deltaMode, bool ctrl);

// Safari's own events for a touchpad's pinch, whose scale is relative to the gesture's start.
enum class GesturePhase { start, change, end };

// Everything the page's GLUT keeps of its input between events.
struct PageInput {
    unsigned buttons = 0;     // GLUT's buttons down, a bit each: the mouse's, and the finger's left
    double canvasLeft = 0.0;  // the canvas's corner in the page's client area at the last press
    double canvasTop = 0.0;
    int x = 0;  // the pointer's last position given to the handlers, in the window's pixels
    int y = 0;
    Touches touches;            // the fingers on the canvas
    double wheelTravel = 0.0;   // the wheel's pixels not yet taken as zoom steps
    bool gesturing = false;     // a gesture of Safari's is on
    double gestureScale = 0.0;  // its scale at its last step
};

// The DOM's mouse buttons, 0 to 4; others are the browser's.
constexpr int mouseButtons = 5;

// Each says whether GLUT took the event, so that the browser does nothing more with it.
// A key: the handlers', the browser's (Tab, a shortcut), or the end of full screen.
bool keyDown(PageInput& input, const KeyPress& press, GlutCalls& glut);
// A button pressed on the canvas, at an offset from its corner and a point of the client area.
bool mouseDown(PageInput& input, int button, double offsetX, double offsetY, double clientX,
               double clientY, const Canvas& canvas, GlutCalls& glut);
// Moved anywhere in the page, or released there: GLUT's motion while a button is down, as a
// window's grab of the pointer, and a release only of a button pressed on the canvas.
bool mouseMove(PageInput& input, double clientX, double clientY, const Canvas& canvas,
               GlutCalls& glut);
bool mouseUp(PageInput& input, int button, double clientX, double clientY, const Canvas& canvas,
             GlutCalls& glut);
// One finger's change, at an offset from the canvas's corner.
void fingerChanged(PageInput& input, FingerChange change, long id, double offsetX, double offsetY,
                   const Canvas& canvas, GlutCalls& glut);
// The wheel over the canvas.
void wheelTurned(PageInput& input, double deltaY, unsigned long deltaMode, bool ctrl,
                 GlutCalls& glut);
// A gesture over the canvas zooms as a pinch does, by its scale over the scale at its last
// step, while no finger is on the canvas (where Safari reports a pinch of two fingers both as
// touches and as a gesture, the touches zoom).
void gestureChanged(PageInput& input, GesturePhase phase, double scale, GlutCalls& glut);
