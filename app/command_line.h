// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The command line, read once: the viewer's own two options, answered before GLUT or a display
// is needed, and the display that GLUT will open.
#pragma once

#include <cstdio>

enum class CommandLineAnswer { none, help, version };

// What the command line asks of the viewer. Every argument is also left for GLUT as it is.
struct CommandLine {
    // The first --help or --version before "--", not counting the values of GLUT's -display and
    // -geometry; none without one.
    CommandLineAnswer answer = CommandLineAnswer::none;
    // The X display GLUT will open: the value of the last -display that has one, wherever it
    // stands, as GLUT reads its options; null for the DISPLAY variable's.
    const char* display = nullptr;
};

CommandLine readCommandLine(int argc, const char* const* argv);

// What --help prints: what the program does, its controls, its options and GLUT's common ones,
// and where its manual is; one text on every platform.
extern const char* const helpText;

// Writes the text that answers --help, or the name and version ("spirelle 1.0.0") for --version.
void writeAnswer(std::FILE* out, CommandLineAnswer answer, const char* version);
