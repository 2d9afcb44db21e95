// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// GLUT callbacks for the animation and the user's input.
#pragma once

struct ScreenScale;

void idle();
void keyboard(unsigned char key, int x, int y);
void special(int key, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void windowStatus(int state);

// The screen's scale, over which the pointer's positions reach the input rules.
void scalePointer(ScreenScale scale);
