// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Tests of what the tick, the keys and the mouse do to the view state, and of how the window
// and the pointer follow the screen's scale.
#include "input.h"
#include "screen_scale.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

TEST(Input, FreshViewerStartsRunningAtTickZero)
{
    const ViewState fresh;
    EXPECT_EQ(fresh.starCount, 25000);
    EXPECT_EQ(fresh.tick, 0);
    EXPECT_EQ(fresh.spinRate, 0x1.99999ap-4f);  // the single-precision 0.1
    EXPECT_EQ(fresh.zoom, 1.0f);
    EXPECT_EQ(fresh.angleX, 0.0f);
    EXPECT_EQ(fresh.angleY, 0.0f);
    EXPECT_FALSE(fresh.dragging);
    EXPECT_TRUE(fresh.animating);
    EXPECT_EQ(viewState, fresh);
}

TEST(Input, TickAdvancesByOneAndWrapsPastInt32Max)
{
    ViewState state;
    advanceTick(state);
    EXPECT_EQ(state.tick, 1);
    state.tick = std::numeric_limits<std::int32_t>::max();
    advanceTick(state);
    EXPECT_EQ(state.tick, std::numeric_limits<std::int32_t>::min());
    advanceTick(state);
    EXPECT_EQ(state.tick, std::numeric_limits<std::int32_t>::min() + 1);
    state.tick = -1;
    advanceTick(state);
    EXPECT_EQ(state.tick, 0);
}

TEST(Input, SpacePausesThenResumes)
{
    ViewState state;
    EXPECT_EQ(keyPressed(state, ' '), InputEffect::pause);
    EXPECT_FALSE(state.animating);
    EXPECT_EQ(keyPressed(state, ' '), InputEffect::resume);
    EXPECT_TRUE(state.animating);
}

TEST(Input, EscapeQuitsAndEveryOtherKeyIsIgnored)
{
    ViewState state;
    EXPECT_EQ(keyPressed(state, 27), InputEffect::quit);
    for (int key = 0; key < 256; ++key) {
        if (key == 27 || key == ' ') {
            continue;
        }
        EXPECT_EQ(keyPressed(state, static_cast<unsigned char>(key)), InputEffect::none) << key;
    }
    EXPECT_EQ(state, ViewState{});
}

TEST(Input, ArrowsChangeRateAndZoomAndRedraw)
{
    ViewState state;
    EXPECT_EQ(specialKeyPressed(state, keys::right), InputEffect::redisplay);
    EXPECT_EQ(state.spinRate, 0x1.9db22ep-4f);  // 0.1f + 0.001f in float, about 0.101
    EXPECT_EQ(specialKeyPressed(state, keys::left), InputEffect::redisplay);
    EXPECT_EQ(specialKeyPressed(state, keys::left), InputEffect::redisplay);
    EXPECT_EQ(state.spinRate, 0x1.958106p-4f);  // and less 0.001f twice, about 0.099
    EXPECT_EQ(specialKeyPressed(state, keys::up), InputEffect::redisplay);
    EXPECT_EQ(state.zoom, 0.99f);
    EXPECT_EQ(specialKeyPressed(state, keys::down), InputEffect::redisplay);
    EXPECT_EQ(state.zoom, 1.0f);
}

// Each press rounds to single precision, so a hundred steps of 0.001 miss zero.
TEST(Input, HundredLeftPressesLeaveATinyBackwardRate)
{
    ViewState state;
    for (int i = 0; i < 100; ++i) {
        specialKeyPressed(state, keys::left);
    }
    EXPECT_EQ(state.spinRate, -0x1.bcp-26f);  // about -2.584e-8
    specialKeyPressed(state, keys::left);
    EXPECT_LT(state.spinRate, -0.0009f);
}

TEST(Input, TenZoomPressesEachWay)
{
    ViewState in;
    ViewState out;
    for (int i = 0; i < 10; ++i) {
        specialKeyPressed(in, keys::up);
        specialKeyPressed(out, keys::down);
    }
    EXPECT_EQ(in.zoom, 0x1.cf0b2ep-1f);   // about 0.9043822
    EXPECT_EQ(out.zoom, 0x1.1b10eep+0f);  // about 1.1057271
}

TEST(Input, OtherSpecialKeysAreIgnored)
{
    ViewState state;
    // F1 to F12, then page up, page down, home, end and insert.
    for (int key : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 104, 105, 106, 107, 108, 0, 99, 109}) {
        EXPECT_EQ(specialKeyPressed(state, key), InputEffect::none) << key;
    }
    EXPECT_EQ(state, ViewState{});
}

TEST(Input, LeftDragTurnsOneDegreePerPixel)
{
    ViewState state;
    buttonChanged(state, buttons::left, buttons::down, 100, 50);
    EXPECT_TRUE(state.dragging);
    EXPECT_EQ(pointerDragged(state, 130, 40), InputEffect::redisplay);
    EXPECT_EQ(state.angleY, 30.0f);
    EXPECT_EQ(state.angleX, -10.0f);
    EXPECT_EQ(pointerDragged(state, 125, 60), InputEffect::redisplay);
    EXPECT_EQ(state.angleY, 25.0f);
    EXPECT_EQ(state.angleX, 10.0f);
    EXPECT_EQ(state.lastMouseX, 125);
    EXPECT_EQ(state.lastMouseY, 60);

    buttonChanged(state, buttons::left, buttons::up, 125, 60);
    EXPECT_FALSE(state.dragging);
    EXPECT_EQ(pointerDragged(state, 500, 500), InputEffect::none);
    EXPECT_EQ(state.angleY, 25.0f);
    EXPECT_EQ(state.angleX, 10.0f);
}

TEST(Input, DragsBeyondTheWindowAndPastFullTurnsAccumulate)
{
    ViewState state;
    buttonChanged(state, buttons::left, buttons::down, 0, 0);
    for (int i = 1; i <= 10; ++i) {
        pointerDragged(state, 720 * i, -360 * i);
    }
    EXPECT_EQ(state.angleY, 7200.0f);
    EXPECT_EQ(state.angleX, -3600.0f);
    // Extreme coordinates: the difference is taken without overflow.
    pointerDragged(state, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_EQ(state.angleY, static_cast<float>(7200.0 + std::numeric_limits<int>::min() - 7200.0));
}

// Hidden or fully covered, a running animation rests and goes on when seen again; a paused one
// stays paused.
TEST(Input, TheAnimationRestsWhileTheWindowCannotBeSeen)
{
    EXPECT_FALSE(canBeSeen(windowStates::hidden));
    EXPECT_TRUE(canBeSeen(windowStates::fullyRetained));
    EXPECT_TRUE(canBeSeen(windowStates::partiallyRetained));
    EXPECT_FALSE(canBeSeen(windowStates::fullyCovered));

    ViewState state;
    EXPECT_EQ(visibilityChanged(state, false), InputEffect::pause);
    EXPECT_EQ(visibilityChanged(state, true), InputEffect::resume);
    keyPressed(state, ' ');
    EXPECT_EQ(visibilityChanged(state, false), InputEffect::none);
    EXPECT_EQ(visibilityChanged(state, true), InputEffect::none);
}

TEST(Input, OtherButtonsNeitherStartNorEndADrag)
{
    ViewState state;
    for (int button : {1, 2, 3, 4}) {
        buttonChanged(state, button, buttons::down, 10, 10);
        EXPECT_FALSE(state.dragging) << button;
        EXPECT_EQ(pointerDragged(state, 50, 50), InputEffect::none);
    }
    EXPECT_EQ(state, ViewState{});

    buttonChanged(state, buttons::left, buttons::down, 10, 10);
    buttonChanged(state, 2, buttons::down, 10, 10);
    buttonChanged(state, 2, buttons::up, 10, 10);
    EXPECT_TRUE(state.dragging);
    EXPECT_EQ(pointerDragged(state, 15, 10), InputEffect::redisplay);
    EXPECT_EQ(state.angleY, 5.0f);
}

// The window and the pointer follow the screen's scale: the window's pixels are the screen's,
// the view and the degrees of a drag those of a 480 × 240 window.
TEST(ScreenScale, XftDpiGivesTheScaleWithinOneToEight)
{
    const std::pair<const char*, int> cases[] = {
        {"192", 192},    {" 120\t", 120}, {"96.", 96},  {"143.5", 144},
        {"144.49", 144}, {"767.5", 768},  {"769", 768}, {"99999999999999999999", 768}};
    for (const auto& [value, dpi] : cases) {
        EXPECT_EQ(scaleOfXftDpi(value).dpi, dpi) << '"' << value << '"';
    }
    // Below 96, or no number of dots: scale 1.
    for (const char* value :
         {"72", "-192", "+192", ".5", "", " ", "nan", "192dpi", "0x60", "1 92", "1e3", "1.2.3"}) {
        EXPECT_EQ(scaleOfXftDpi(value), ScreenScale{}) << '"' << value << '"';
    }
    EXPECT_EQ(scaleOfDpi(95).dpi, 96);
    EXPECT_EQ(scaleOfDpi(std::numeric_limits<int>::max()).dpi, 768);
}

TEST(ScreenScale, WindowOpensAtTenTenAnd480By240TimesTheScaleFramedAlike)
{
    EXPECT_EQ(windowPlacement({96}), (WindowPlacement{10, 10, 480, 240}));
    EXPECT_EQ(windowPlacement({192}), (WindowPlacement{20, 20, 960, 480}));
    EXPECT_EQ(windowPlacement({144}), (WindowPlacement{15, 15, 720, 360}));
    EXPECT_EQ(windowPlacement({120}), (WindowPlacement{13, 13, 600, 300}));  // 12.5 rounds up
    EXPECT_EQ(windowPlacement({97}), (WindowPlacement{10, 10, 486, 243}));
    // At every scale: twice as wide as high, within half a pixel of 240 times the scale, and
    // a drag across the width turns the disc by 480 degrees.
    for (int dpi = standardDpi; dpi <= largestDpi; ++dpi) {
        const WindowPlacement placement = windowPlacement({dpi});
        EXPECT_EQ(placement.width, 2 * placement.height) << dpi;
        EXPECT_LE(std::abs(2 * placement.height - 5 * dpi), 1) << dpi;
        EXPECT_EQ(pointerPosition(placement.width, {dpi}) - pointerPosition(0, {dpi}), 480) << dpi;
    }
}

TEST(ScreenScale, PointerPositionsAreTheWindowsPixelsOverTheScaleRoundedDown)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    for (int pixels : {lowest, -1, 0, 1, highest}) {
        EXPECT_EQ(pointerPosition(pixels, {}), pixels);
    }
    // At scales 2 and 1.5; to the left of the window and above it, downwards too.
    const int pixels[] = {1, 2, 3, 719, 959, -1, -2, -3, lowest, highest};
    const int atTwo[] = {0, 1, 1, 359, 479, -1, -1, -2, lowest / 2, highest / 2};
    const int atOneAndAHalf[] = {0, 1, 2, 479, 639, -1, -2, -2, -1431655766, 1431655764};
    for (std::size_t i = 0; i < std::size(pixels); ++i) {
        EXPECT_EQ(pointerPosition(pixels[i], {192}), atTwo[i]) << pixels[i];
        EXPECT_EQ(pointerPosition(pixels[i], {144}), atOneAndAHalf[i]) << pixels[i];
    }
}

TEST(ScreenScale, TheDisplayIsTheOneGlutsOptionsName)
{
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"spirelle"}, nullptr},
        {{"spirelle", "-display", ":3", "-iconic", "-display", "host:4.0"}, "host:4.0"},
        {{"spirelle", "-geometry", "-display", ":5"}, nullptr},  // a geometry, to GLUT
        {{"spirelle", "plain", "-display"}, nullptr},
        {{"spirelle", "--display", ":6"}, nullptr}};
    for (const auto& [argv, display] : cases) {
        EXPECT_STREQ(displayOption(static_cast<int>(argv.size()), argv.data()), display);
    }
}

#ifdef __EMSCRIPTEN__
// The page's GLUT: what the browser's keys are to the handlers above, and where the pointer is
// in the window's pixels.
#include "glut_input.h"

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

TEST(PageGlut, PointerPositionsAreInTheWindowsPixelsAndBuffersInTheScreens)
{
    // A CSS pixel of the full-size canvas is a window pixel; a canvas that a phone shrinks to
    // 328 pixels stands for the whole 480-pixel window; in full screen a CSS pixel is one.
    EXPECT_EQ(windowPosition(10.0, 480, 480.0, false), 10);
    EXPECT_EQ(windowPosition(164.0, 480, 328.0, false), 240);
    EXPECT_EQ(windowPosition(327.0, 480, 328.0, false), 478);
    EXPECT_EQ(windowPosition(1500.0, 480, 328.0, true), 1500);
    // Outside the canvas, to the left, positions go on downwards; a hidden canvas scales by one.
    EXPECT_EQ(windowPosition(-1.0, 480, 328.0, false), -2);
    EXPECT_EQ(windowPosition(-7.0, 480, 0.0, false), -7);
    // However small the canvas, a position is an int.
    EXPECT_EQ(windowPosition(100.0, 480, 1e-300, false), std::numeric_limits<int>::max());
    EXPECT_EQ(windowPosition(-100.0, 480, 1e-300, false), std::numeric_limits<int>::min());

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
#endif
