// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The command line's one reading, and the --help and --version texts.
#include "command_line.h"

#include <string_view>

namespace {
// GLUT's options that take the next argument as their value.
bool takesValue(std::string_view argument)
{
    return argument == "-display" || argument == "-geometry";
}
}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    bool viewersOptions = true;  // until "--"; GLUT reads its own options on past it
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (takesValue(argument)) {
            if (++i < argc && argument == "-display") {
                line.display = argv[i];
            }
        } else if (!viewersOptions || line.answer != CommandLineAnswer::none) {
            continue;
        } else if (argument == "--") {
            viewersOptions = false;
        } else if (argument == "--help") {
            line.answer = CommandLineAnswer::help;
        } else if (argument == "--version") {
            line.answer = CommandLineAnswer::version;
        }
    }
    return line;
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
