// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// A stream of the page's events, any values: keys, the mouse, fingers landing, moving, lifting
// and cancelled, the wheel in every mode, Safari's gestures and the canvas changing size. The
// page's rules turn them into GLUT's calls, and the calls change a view as the viewer's
// handlers do; what must hold of them is checked after every event.
#include "bits.h"
#include "fuzz.h"
#include "glut_input.h"
#include "input.h"
#include "screen_scale.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Offsets and deltas: everyday ones, edges, and what no browser should send.
constexpr double numbers[] = {0.0,   1.0,   -1.0,   0.5,   3.0,   -3.0,  7.25,   20.0,
                              -20.0, 100.0, -120,   239.9, 240.0, 479.5, 480.0,  1e9,
                              -1e9,  1e300, -1e300, inf,   -inf,  nan,   1e-300, 2.5e-5};
constexpr double scales[] = {1.0,    1.004, 1.01, 1.02, 0.99, 0.5, 2.0,
                             1e-300, 1e300, 0.0,  -1.0, inf,  nan};
constexpr unsigned keyCodes[] = {0,  8,  9,  13, 16, 27, 32, 33, 34,  35,  36,         37,
                                 38, 39, 40, 45, 46, 55, 65, 82, 116, 255, 4000000000u};
constexpr const char* keyNames[] = {"",     " ",      "a",       "A",        "&",  "~",
                                    "\x7f", "Escape", "ArrowUp", "\xc3\xa9", "F5", "Tab"};

struct Finger {
    long id;
    bool operator<(const Finger& other) const { return id < other.id; }
};

// What the viewer makes of GLUT's calls, and the properties of the calls themselves.
struct Viewer final : GlutCalls {
    ViewState view;
    Canvas canvas{480.0, 240.0, 480, 240};
    bool fullScreen = false;
    unsigned buttonsDown = 0;  // as GLUT has told them
    int zoomSteps = 0;         // in the present event
    int calls = 0;             // in the present event
    Digest heard;              // every call and its values

    PointerScale scale() const
    {
        return pagePointerScale(canvas.width, canvas.height, canvas.cssWidth, canvas.cssHeight,
                                fullScreen);
    }
    void note(std::initializer_list<int> values)
    {
        ++calls;
        for (const int value : values) {
            heard.addWord(static_cast<std::uint32_t>(value));
        }
    }

    void keyboard(unsigned char key, int, int) override
    {
        note({'k', key});
        keyPressed(view, key);
    }
    void special(int key, int, int) override
    {
        note({'s', key});
        if (key == glutCodes::keyUp || key == glutCodes::keyDown) {
            ++zoomSteps;
        }
        specialKeyPressed(view, key);
    }
    void mouse(int button, int state, int x, int y) override
    {
        note({'m', button, state, x, y});
        require(button >= 0 && button < mouseButtons, "a button is one of the mouse's");
        const unsigned bit = 1u << button;
        require(state == glutCodes::down ? (buttonsDown & bit) == 0 : (buttonsDown & bit) != 0,
                "presses and releases of a button alternate");
        buttonsDown ^= bit;
        const PointerScale scale = this->scale();
        buttonChanged(view, button, state, viewPixel(x, scale.across), viewPixel(y, scale.down));
    }
    void motion(int x, int y) override
    {
        note({'o', x, y});
        require(buttonsDown != 0, "motion is told only while a button is down");
        const PointerScale scale = this->scale();
        pointerDragged(view, viewPixel(x, scale.across), viewPixel(y, scale.down));
    }
    void leaveFullScreen() override
    {
        note({'f'});
        fullScreen = false;
    }
};

// The fingers as the documents state their rule: at most ten are followed, a finger already
// down that lands again is the same finger, and the first to land on an empty canvas drags
// until it lifts; the left button is down exactly while it is the only finger down.
struct FingerModel {
    std::set<Finger> down;
    bool hasDragger = false;
    long dragger = 0;

    void change(FingerChange kind, long id)
    {
        if (kind == FingerChange::landed) {
            if (down.size() < Touches::most && down.insert({id}).second && down.size() == 1) {
                hasDragger = true;
                dragger = id;
            }
        } else if (kind != FingerChange::moved && down.erase({id}) != 0 && hasDragger &&
                   dragger == id) {
            hasDragger = false;
        }
    }
    bool leftDown() const { return hasDragger && down.size() == 1 && down.begin()->id == dragger; }
};

// Whether an offset lies on a canvas of that size.
bool on(double offset, double size) { return offset >= 0.0 && offset < size; }

struct Run {
    PageInput input;
    Viewer viewer;
    FingerModel fingers;
};

void play(const std::uint8_t* data, std::size_t size, Run& run)
{
    Bytes bytes(data, size);
    // A stream of fingers alone, where the left button is theirs, or of everything.
    const bool fingersOnly = bytes.flag();
    PageInput& input = run.input;
    Viewer& viewer = run.viewer;
    while (!bytes.empty()) {
        viewer.zoomSteps = 0;
        viewer.calls = 0;
        const Canvas& canvas = viewer.canvas;
        const unsigned kind = fingersOnly ? 3 : bytes.pick(8);
        if (kind == 3) {
            const auto change = static_cast<FingerChange>(bytes.pick(4));
            const long id = bytes.pick(14);
            const double x = bytes.oneOf(numbers), y = bytes.oneOf(numbers);
            fingerChanged(input, change, id, x, y, canvas, viewer);
            run.fingers.change(change, id);
            require(!fingersOnly || viewer.buttonsDown == (run.fingers.leftDown() ? 1u : 0u),
                    "the left button is down exactly while the dragging finger is alone");
        } else if (kind == 0) {
            const KeyPress press{bytes.oneOf(keyCodes), bytes.oneOf(keyNames), bytes.flag(),
                                 bytes.flag(), viewer.fullScreen};
            const bool taken = keyDown(input, press, viewer);
            require(taken || viewer.calls == 0, "a key left to the browser makes no call");
        } else if (kind == 1) {
            const int button = static_cast<int>(bytes.pick(8)) - 1;
            const double x = bytes.oneOf(numbers), y = bytes.oneOf(numbers);
            const double left = bytes.oneOf(numbers), top = bytes.oneOf(numbers);
            if (mouseDown(input, button, x, y, x + left, y + top, canvas, viewer) &&
                on(x, canvas.cssWidth) && on(y, canvas.cssHeight) && canvas.width > 0 &&
                canvas.height > 0) {
                require(input.x >= 0 && input.x < canvas.width && input.y >= 0 &&
                            input.y < canvas.height,
                        "a press on the canvas is at a pixel of the window");
            }
        } else if (kind == 2) {
            const double x = bytes.oneOf(numbers), y = bytes.oneOf(numbers);
            if (bytes.flag()) {
                mouseMove(input, x, y, canvas, viewer);
            } else {
                mouseUp(input, static_cast<int>(bytes.pick(8)) - 1, x, y, canvas, viewer);
            }
        } else if (kind == 4) {
            const double delta = bytes.flag() ? bytes.oneOf(numbers) : bytes.any<double>();
            const unsigned mode = bytes.pick(4);
            const bool control = bytes.flag();
            wheelTurned(input, delta, mode, control, viewer);
        } else if (kind == 5) {
            const auto phase = static_cast<GesturePhase>(bytes.pick(3));
            gestureChanged(input, phase, bytes.oneOf(scales), viewer);
        } else if (kind == 6) {
            viewer.fullScreen = bytes.flag();
            viewer.canvas = {bytes.oneOf(numbers), bytes.oneOf(numbers),
                             static_cast<int>(bytes.pick(8)) * 240,
                             static_cast<int>(bytes.pick(8)) * 120};
        } else {
            // A finger's move far away, in any double: a pinch's whole distance in one event.
            const long id = bytes.pick(14);
            const double x = bytes.any<double>(), y = bytes.any<double>();
            fingerChanged(input, FingerChange::moved, id, x, y, canvas, viewer);
        }
        require(input.touches.count >= 0 && input.touches.count <= Touches::most,
                "at most ten fingers are followed");
        require(viewer.zoomSteps <= mostZoomSteps, "one event zooms at most the cap of steps");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Run first, second;
    play(data, size, first);
    play(data, size, second);
    require(first.viewer.view == second.viewer.view &&
                first.viewer.heard.value() == second.viewer.heard.value(),
            "the view is a function of the events alone");
    return 0;
}
