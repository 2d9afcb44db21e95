// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The program that draws white points, shared by the GL layer and the measuring floor.
#pragma once

#include <webgl/webgl1.h>

// Compiles the vertex shader given with one that colours every fragment white, links them and
// uses the program; then makes a vertex buffer, binds it, and feeds it to the shader's
// attribute "position": components floats a vertex, stride bytes apart. Returns the program.
GLuint makePointProgram(const char* vertexShader, GLint components, GLsizei stride);
