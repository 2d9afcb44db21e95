// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The viewer's own two options, answered before GLUT or a display is needed.
#pragma once

#include <cstdio>

enum class CommandLineAnswer { none, help, version };

// The first --help or --version among argv[1] to argv[argc - 1], or none. Arguments after "--",
// and the values that GLUT's -display and -geometry take, are not options of the viewer's; every
// argument, an answered one included, is left for GLUT as it is.
CommandLineAnswer commandLineAnswer(int argc, const char* const* argv);

// What --help prints: what the program does, its controls, its options and GLUT's common ones,
// and where its manual is; one text on every platform.
extern const char* const helpText;

// Writes the text that answers --help, or the name and version ("spirelle 1.0.0") for --version.
void writeAnswer(std::FILE* out, CommandLineAnswer answer, const char* version);
