// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The page's link to the view: the page starts from the view in its address's fragment, and
// asks for the link of the view it shows. Built into the page's program only.
#include "shared_view.h"
#include "view_state.h"

#include "window_library.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {
// The address's fragment, a character at a time: it is plain text, or no view's.
// clang-format off
EM_JS(int, fragmentCharacter, (int index), {
  var fragment = location.hash;
  return index < fragment.length ? fragment.charCodeAt(index) : -1;
});

// The view's fragment, to the page (Module.onSharedView), read from the program's memory.
EM_JS(void, tellPageTheView, (const char* text, int length), {
  var fragment = "";
  for (var i = 0; i < length; i++) fragment += String.fromCharCode(HEAPU8[text + i]);
  if (Module["onSharedView"]) Module["onSharedView"](fragment);
});
// clang-format on

std::string fragment()
{
    // The "#" and one character past the longest fragment are enough for the reading to refuse it.
    std::string text;
    for (int c = fragmentCharacter(0); c >= 0 && text.size() <= longestFragment + 1;
         c = fragmentCharacter(static_cast<int>(text.size()))) {
        text += c < 128 ? static_cast<char>(c) : '\x7f';
    }
    return text;
}
}  // namespace

// Called by the page before the first frame: the view the address's fragment holds, taken, and
// what the page must say of it: 0 no view, 1 a turning view, 2 a paused one (which the page
// pauses with the program's own Space), -1 a fragment that could not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int spirelleOpenLink()
{
    const LinkReading reading = readSharedView(fragment());
    if (reading.kind != LinkReading::Kind::view) {
        return reading.kind == LinkReading::Kind::none ? 0 : -1;
    }
    takeSharedView(viewState, reading.view);
    glutPostRedisplay();
    return reading.view.paused ? 2 : 1;
}

// The link's fragment for the view now, told to the page.
extern "C" EMSCRIPTEN_KEEPALIVE void spirelleShareView()
{
    const std::string text = writeSharedView(sharedViewOf(viewState));
    tellPageTheView(text.c_str(), static_cast<int>(text.size()));
}

// The tick now, for the name of a saved picture.
extern "C" EMSCRIPTEN_KEEPALIVE int spirelleTick() { return viewState.tick; }
