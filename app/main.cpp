// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Spirelle: answers --help or --version, or opens the window, installs the handlers and hands
// control to GLUT.
#include "command_line.h"
#include "frame.h"
#include "handlers.h"
#include "replaceable.h"
#include "screen_scale.h"

#include "window_library.h"

namespace {
void openWindow(int* argc, char** argv, ScreenScale scale)
{
    glutInit(argc, argv);  // GLUT takes its own options from the whole command line
    const WindowPlacement placement = windowPlacement(scale);
    glutInitWindowPosition(placement.x, placement.y);
    glutInitWindowSize(placement.width, placement.height);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Spirelle");
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
}

// Installing idle here starts the animation running; the window's status rests it while the
// window cannot be seen.
void installHandlers()
{
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutSpecialFunc(special);
    glutIdleFunc(idle);
    glutDisplayFunc(display);
    glutWindowStatusFunc(windowStatus);
}
}  // namespace

int main(int argc, char** argv)
{
    // Answered before GLUT starts, which would want a display.
    const CommandLine line = readCommandLine(argc, argv);
    if (line.answer != CommandLineAnswer::none) {
        writeAnswer(stdout, line.answer, SPIRELLE_VERSION);
        return 0;
    }
    holdHeapAcrossFrames();
    // Read before glutInit, which takes its own options out of argv.
    const ScreenScale scale = screenScale(line.display);
    scalePointer(scale);
    openWindow(&argc, argv, scale);
    installHandlers();
    glutMainLoop();
    return 0;
}
