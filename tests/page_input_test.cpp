// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Tests of the page's input rules: what the browser's keys, mouse, fingers, wheel and gestures
// are to GLUT's handlers, and where the pointer is in the window's pixels.
#include "glut_input.h"
#include "input.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {
// The calls GLUT is asked to make, one text each: "mouse 0 0 at 10,20", "special 103".
struct Calls final : GlutCalls {
    std::vector<std::string> made;
    void keyboard(unsigned char key, int, int) override
    {
        made.push_back("key " + std::to_string(key));
    }
    void special(int key, int, int) override { made.push_back("special " + std::to_string(key)); }
    void mouse(int button, int state, int x, int y) override
    {
        made.push_back("mouse " + std::to_string(button) + " " + std::to_string(state) + " at " +
                       std::to_string(x) + "," + std::to_string(y));
    }
    void motion(int x, int y) override
    {
        made.push_back("motion " + std::to_string(x) + "," + std::to_string(y));
    }
    void leaveFullScreen() override { made.push_back("leave full screen"); }
    std::vector<std::string> taken() { return std::exchange(made, {}); }
};
}  // namespace

TEST(PageGlut, KeysReachTheHandlersAsOnTheDesktopAndTheBrowsersStayItsOwn)
{
    using Kind = KeyAction::Kind;
    const auto special = [](int code) { return KeyAction{Kind::special, code}; };
    const auto character = [](int code) { return KeyAction{Kind::character, code}; };
    const KeyAction browser{};
    const struct {
        KeyPress press;
        KeyAction action;
    } cases[] = {
        // The viewer's keys, typed or pressed by the page's buttons, which give only a code.
        {{37, "ArrowLeft"}, special(keys::left)},
        {{38, ""}, special(keys::up)},
        {{39, "ArrowRight"}, special(keys::right)},
        {{40, ""}, special(keys::down)},
        {{32, " "}, character(keys::space)},
        {{32, ""}, character(keys::space)},
        {{27, "Escape"}, character(keys::escape)},
        {{27, ""}, character(keys::escape)},
        // Other keys, which the viewer ignores; Ctrl, Alt or Meta keep a special key GLUT's.
        {{36, "Home"}, special(106)},
        {{34, "PageDown"}, special(105)},
        {{45, "Insert"}, special(108)},
        {{37, "ArrowLeft", true}, special(keys::left)},
        {{13, "Enter"}, character(13)},
        {{46, "Delete"}, character(127)},
        {{65, "a"}, character('a')},
        {{65, "A"}, character('A')},
        {{55, "&"}, character('&')},
        // The browser's: focus, a focused button, shortcuts, function keys, modifiers alone,
        // characters beyond ASCII.
        {{9, "Tab"}, browser},
        {{13, "Enter", false, true}, browser},
        {{32, " ", false, true}, browser},
        {{82, "r", true}, browser},
        {{116, "F5"}, browser},
        {{16, "Shift"}, browser},
        {{0, "\xc3\xa9"}, browser},
        // Escape leaves full screen, typed or from a button; on a button it is still Escape.
        {{27, "Escape", false, false, true}, {Kind::leaveFullScreen, 0}},
        {{27, "", false, false, true}, {Kind::leaveFullScreen, 0}},
        {{27, "Escape", false, true}, character(keys::escape)},
    };
    for (const auto& [press, action] : cases) {
        const KeyAction made = keyAction(press);
        EXPECT_EQ(made, action) << press.keyCode << " " << press.key << " gives "
                                << static_cast<int>(made.kind) << " " << made.code;
    }
}

TEST(PageGlut, PointerPositionsAreInTheBuffersPixelsLikeReshapes)
{
    // The canvas's box in CSS pixels stands for its buffer, the window: at ratio 2 a CSS pixel
    // is two of the window's; a phone's canvas of 328 CSS pixels at ratio 3 has 984.
    EXPECT_EQ(windowPosition(10.0, 960, 480.0), 20);
    EXPECT_EQ(windowPosition(164.0, 984, 328.0), 492);
    EXPECT_EQ(windowPosition(10.5, 720, 480.0), 15);
    EXPECT_EQ(windowPosition(1.0, 720, 480.0), 1);
    // Outside the canvas, to the left, positions go on downwards; a hidden canvas scales by one.
    EXPECT_EQ(windowPosition(-1.0, 984, 328.0), -3);
    EXPECT_EQ(windowPosition(-7.5, 0, 0.0), -8);
    // However small the canvas, or strange the offset, a position is an int.
    EXPECT_EQ(windowPosition(100.0, 480, 1e-300), std::numeric_limits<int>::max());
    EXPECT_EQ(windowPosition(-100.0, 480, 1e-300), std::numeric_limits<int>::min());
    EXPECT_EQ(windowPosition(std::numeric_limits<double>::quiet_NaN(), 480, 480.0), 0);
    EXPECT_EQ(windowPosition(std::numeric_limits<double>::infinity(), 480, 480.0),
              std::numeric_limits<int>::max());

    EXPECT_EQ(devicePixels(480.0, 2.0), 960);
    EXPECT_EQ(devicePixels(330.0, 3.0), 990);
    EXPECT_EQ(devicePixels(164.5, 1.0), 165);
    EXPECT_EQ(devicePixels(0.0, 3.0), 0);
}

// The fingers' rules, event by event: what GLUT hears of each finger's change.
TEST(PageGlut, OneFingerDragsAndNoOtherFingerTurnsTheDisc)
{
    using Button = TouchAction::Button;
    const auto button = [](Button kind, double x, double y) { return TouchAction{kind, x, y, 0}; };
    const TouchAction nothing{};
    Touches touches;
    const auto change = [&](FingerChange kind, long id, double x, double y) {
        return touchChanged(touches, kind, id, x, y);
    };
    // One finger is the left button: pressed, moved, released where it lifts.
    EXPECT_EQ(change(FingerChange::landed, 7, 100, 50), button(Button::press, 100, 50));
    EXPECT_EQ(change(FingerChange::moved, 7, 100, 80), button(Button::move, 100, 80));
    // A second finger mid-drag: the drag rests where the first finger was, and no move of
    // either turns the disc; the drag goes on from where the first finger is once it is alone.
    EXPECT_EQ(change(FingerChange::landed, 3, 400, 200), button(Button::release, 100, 80));
    EXPECT_EQ(change(FingerChange::moved, 7, 100, 90).button, Button::none);
    EXPECT_EQ(change(FingerChange::moved, 3, 390, 190).button, Button::none);
    EXPECT_EQ(change(FingerChange::lifted, 3, 390, 190), button(Button::press, 100, 90));
    EXPECT_EQ(change(FingerChange::moved, 7, 100, 110), button(Button::move, 100, 110));
    EXPECT_EQ(change(FingerChange::lifted, 7, 100, 120), button(Button::release, 100, 120));

    // The dragging finger lifts first: the one that stays never drags, until the canvas is
    // empty and a finger lands alone.
    change(FingerChange::landed, 1, 10, 10);
    change(FingerChange::landed, 2, 50, 10);
    EXPECT_EQ(change(FingerChange::lifted, 1, 10, 10), nothing);
    EXPECT_EQ(change(FingerChange::moved, 2, 80, 40), nothing);
    EXPECT_EQ(change(FingerChange::landed, 4, 90, 90), nothing);
    EXPECT_EQ(change(FingerChange::lifted, 2, 80, 40), nothing);
    EXPECT_EQ(change(FingerChange::moved, 4, 95, 95), nothing);
    EXPECT_EQ(change(FingerChange::lifted, 4, 95, 95), nothing);
    EXPECT_EQ(change(FingerChange::landed, 5, 20, 30), button(Button::press, 20, 30));
    // A finger the rules never saw land (past the tenth at once) changes nothing.
    EXPECT_EQ(change(FingerChange::moved, 99, 1, 1), nothing);
    EXPECT_EQ(change(FingerChange::lifted, 99, 1, 1), nothing);
    for (long id = 10; id < 20; ++id) {
        change(FingerChange::landed, id, 0, 0);
    }
    EXPECT_EQ(touches.count, Touches::most);
    EXPECT_EQ(change(FingerChange::lifted, 5, 20, 30), nothing);
}

TEST(PageGlut, TwoFingersZoomInTheArrowKeysStepsAboutOnePerCent)
{
    Touches touches;
    const auto change = [&](FingerChange kind, long id, double x, double y) {
        const TouchAction action = touchChanged(touches, kind, id, x, y);
        EXPECT_EQ(action.button, TouchAction::Button::none) << "a pinch turned the disc";
        return action.zoomSteps;
    };
    // The first finger's drag rests once the second lands.
    touchChanged(touches, FingerChange::landed, 1, 100, 100);
    EXPECT_EQ(touchChanged(touches, FingerChange::landed, 2, 200, 100).zoomSteps, 0);
    // Spread to twice the distance, a step in each: 0.99^-68 is 1.98, 0.99^-69 is 2.0003.
    EXPECT_EQ(change(FingerChange::moved, 2, 300, 100), 68);
    // Back: a step short, since a step out waits for 1% below the present step.
    EXPECT_EQ(change(FingerChange::moved, 2, 200, 100), -67);
    // A hand held still, within 1% either way, does not flicker between steps.
    for (const double x : {200.5, 201.5, 202.0, 200.01}) {
        EXPECT_EQ(change(FingerChange::moved, 2, x, 100), 0) << x;
    }
    // Either finger, any direction: the distance alone counts (141.4 from 101.0).
    EXPECT_EQ(change(FingerChange::moved, 2, 200, 100), 0);
    EXPECT_EQ(change(FingerChange::moved, 1, 100, 0), 33);
    // A third finger is no part of the pinch; when one of the pair lifts, the next pair
    // starts from its own distance (500, then 948.7).
    EXPECT_EQ(change(FingerChange::landed, 3, 0, 0), 0);
    EXPECT_EQ(change(FingerChange::moved, 3, 500, 500), 0);
    EXPECT_EQ(change(FingerChange::lifted, 1, 100, 0), 0);
    EXPECT_EQ(change(FingerChange::moved, 3, 500, 1000), 63);
    // Two fingers on one point have no distance to follow until they part.
    EXPECT_EQ(change(FingerChange::lifted, 2, 200, 100), 0);
    EXPECT_EQ(change(FingerChange::landed, 4, 500, 1000), 0);
    EXPECT_EQ(change(FingerChange::moved, 4, 510, 1000), 0);
    EXPECT_EQ(change(FingerChange::moved, 4, 520, 1000), 68);
}

TEST(PageGlut, TheWheelZoomsAFixedNumberOfStepsANotchAndSmallDeltasAddUp)
{
    double travel = 0.0;
    // A notch towards the user zooms out, away from the user in, in pixels or lines.
    EXPECT_EQ(wheelSteps(travel, 100.0, 0, false), -5);
    EXPECT_EQ(wheelSteps(travel, -120.0, 0, false), 6);
    EXPECT_EQ(wheelSteps(travel, 3.0, 1, false), -6);
    EXPECT_EQ(wheelSteps(travel, -0.25, 2, false), 10);
    EXPECT_EQ(travel, 0.0);
    // A touchpad's small deltas: a step for each 20 pixels, what is left kept with its sign.
    int steps = 0;
    for (int i = 0; i < 7; ++i) {
        steps += wheelSteps(travel, 3.0, 0, false);
    }
    EXPECT_EQ(steps, -1);
    EXPECT_EQ(travel, 1.0);
    EXPECT_EQ(wheelSteps(travel, -22.5, 0, false), 1);
    EXPECT_EQ(travel, -1.5);
    // With Ctrl, a touchpad's pinch: a step for each pixel.
    EXPECT_EQ(wheelSteps(travel, -4.0, 0, true), 5);
    EXPECT_EQ(travel, -0.5);
    // Nothing that is not a number moves it, and nothing moves it without bound.
    EXPECT_EQ(wheelSteps(travel, std::numeric_limits<double>::quiet_NaN(), 0, false), 0);
    EXPECT_EQ(wheelSteps(travel, std::numeric_limits<double>::infinity(), 0, false), 0);
    EXPECT_EQ(travel, -0.5);
    EXPECT_EQ(wheelSteps(travel, 1e300, 2, false), -1000);
    EXPECT_EQ(wheelSteps(travel, -1e9, 0, true), 1000);
    EXPECT_EQ(travel, 0.0);
}

// A whole event's calls: the mouse's presses and releases alternate whatever arrives, motion
// only while a button is down, and a gesture of Safari's zooms as a pinch does.
TEST(PageGlut, EventsMakeAlternatePressesAndReleasesAndGesturesZoomAsAPinch)
{
    using List = std::vector<std::string>;
    PageInput input;
    Calls calls;
    const Canvas canvas{480.0, 240.0, 960, 480};  // at ratio 2
    EXPECT_FALSE(mouseMove(input, 50, 60, canvas, calls));
    EXPECT_TRUE(mouseDown(input, 0, 10, 20, 110, 220, canvas, calls));
    EXPECT_TRUE(mouseMove(input, 115.4, 220, canvas, calls));
    EXPECT_EQ(calls.taken(), (List{"mouse 0 0 at 20,40", "motion 30,40"}));
    // A second press with no release seen between (one let go outside the browser) releases
    // first; a finger landing while the mouse holds the button does the same.
    mouseDown(input, 0, 30, 20, 130, 220, canvas, calls);
    fingerChanged(input, FingerChange::landed, 4, 5.0, 5.0, canvas, calls);
    EXPECT_EQ(calls.taken(), (List{"mouse 0 1 at 30,40", "mouse 0 0 at 60,40", "mouse 0 1 at 60,40",
                                   "mouse 0 0 at 10,10"}));
    // Released once, whichever lets go first; a button never pressed on the canvas, or not a
    // mouse's, is the browser's.
    EXPECT_TRUE(mouseUp(input, 0, 140, 230, canvas, calls));
    fingerChanged(input, FingerChange::cancelled, 4, 5.0, 5.0, canvas, calls);
    EXPECT_FALSE(mouseUp(input, 2, 140, 230, canvas, calls));
    EXPECT_FALSE(mouseDown(input, 5, 0, 0, 0, 0, canvas, calls));
    EXPECT_EQ(calls.taken(), (List{"mouse 0 1 at 80,60"}));

    // Safari's scale, from the gesture's start: 1.035 is three steps in (0.99^-3 is 1.0306),
    // and back to 1.015 one out.
    gestureChanged(input, GesturePhase::start, 1.0, calls);
    gestureChanged(input, GesturePhase::change, 1.035, calls);
    gestureChanged(input, GesturePhase::change, 1.015, calls);
    EXPECT_EQ(calls.taken(), (List{"special 103", "special 103", "special 103", "special 101"}));
    // Not while a finger is on the canvas (the touches zoom), nor outside a gesture.
    fingerChanged(input, FingerChange::landed, 1, 5.0, 5.0, canvas, calls);
    gestureChanged(input, GesturePhase::change, 2.0, calls);
    fingerChanged(input, FingerChange::lifted, 1, 5.0, 5.0, canvas, calls);
    calls.taken();
    gestureChanged(input, GesturePhase::end, 1.0, calls);
    gestureChanged(input, GesturePhase::change, 0.5, calls);
    EXPECT_EQ(calls.taken(), List{});
}
