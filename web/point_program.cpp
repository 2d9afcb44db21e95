// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The white-point program of point_program.h, through WebGL's emscripten_gl* entry points.
#include "point_program.h"

namespace {
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = emscripten_glCreateShader(type);
    // A count of one with no lengths makes WebGL read the source as one null-terminated string.
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}
}  // namespace

GLuint makePointProgram(const char* vertexShader, GLint components, GLsizei stride)
{
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, compile(GL_VERTEX_SHADER, vertexShader));
    emscripten_glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(
        precision mediump float;
        void main() { gl_FragColor = vec4(1.0); })"));
    // Attribute 0 takes "position" only if bound before the link; the array enabled and pointed
    // below is that same index 0.
    emscripten_glBindAttribLocation(program, 0, "position");
    emscripten_glLinkProgram(program);
    emscripten_glUseProgram(program);
    GLuint buffer = 0;
    emscripten_glGenBuffers(1, &buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glEnableVertexAttribArray(0);
    // The pointer's offset of zero is the start of the buffer just bound; the program and buffer
    // stay bound, so the caller's draws use them.
    emscripten_glVertexAttribPointer(0, components, GL_FLOAT, GL_FALSE, stride, nullptr);
    return program;
}
