// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The --help and --version rules and texts.
#include "command_line.h"

#include <cstring>

namespace {
// GLUT's options that take the next argument as their value.
bool takesValue(const char* argument)
{
    return std::strcmp(argument, "-display") == 0 || std::strcmp(argument, "-geometry") == 0;
}
}  // namespace

CommandLineAnswer commandLineAnswer(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0) {
            break;
        }
        if (std::strcmp(argument, "--help") == 0) {
            return CommandLineAnswer::help;
        }
        if (std::strcmp(argument, "--version") == 0) {
            return CommandLineAnswer::version;
        }
        if (takesValue(argument)) {
            ++i;
        }
    }
    return CommandLineAnswer::none;
}

// Each control and option says what its entry in the manual page says first; a test holds the
// two together.
const char* const helpText =
    "Usage: spirelle [GLUT options]\n"
    "   or: spirelle --help | --version\n"
    "Animate a flat galaxy of 25,000 stars in one OpenGL window.\n"
    "\n"
    "Controls:\n"
    "  drag with the left mouse button  turn the disc\n"
    "  Up arrow                         zoom out\n"
    "  Down arrow                       zoom in\n"
    "  Left arrow                       slow the orbits\n"
    "  Right arrow                      speed up the orbits\n"
    "  Space                            pause or resume the animation\n"
    "  Escape                           quit at once\n"
    "\n"
    "Options:\n"
    "  --help                print a short help and exit\n"
    "  --version             print the name and version and exit\n"
    "Every other argument goes to GLUT, which takes its own options, among them:\n"
    "  -display DISPLAY      the X display to open\n"
    "  -geometry GEOMETRY    a window size and position\n"
    "  -iconic               ask for the window to start iconified\n"
    "  -sync                 make X calls synchronous\n"
    "  -gldebug              have GLUT check for OpenGL errors itself\n"
    "  -direct, -indirect    ask for a direct or an indirect rendering context\n"
    "\n"
    "The manual: man spirelle (on Windows, README.txt beside spirelle.exe).\n";

void writeAnswer(std::FILE* out, CommandLineAnswer answer, const char* version)
{
    if (answer == CommandLineAnswer::help) {
        std::fputs(helpText, out);
    } else if (answer == CommandLineAnswer::version) {
        std::fprintf(out, "spirelle %s\n", version);
    }
    std::fflush(out);
}
