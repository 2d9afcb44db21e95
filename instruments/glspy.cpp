// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The spy, preloaded into the viewer by the end-to-end tests: the frame counter's core
// (frame_count.cpp), and besides it the last frame's vertices and transform, and OpenGL errors
// injected or provoked. It forwards every call to the real library.
//
// Environment, besides the core's:
//   GLSPY_REPORT=path    the report also has "modelview" and "projection": the 16 elements,
//                        column by column in hex, of the matrices at the last glBegin, and
//                        "injected_frames" (below)
//   GLSPY_VERTICES=path  at exit, write the last frame's vertices as raw floats x, y, z
//   GLSPY_ERRORS=a,b,... codes returned, one per call, by the first glGetError calls; the
//                        report lists the frames in which each was returned
//   GLSPY_PROVOKE=1      the first glPointSize call asks for size -1, a real GL error
#include "frame_count.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {
struct Spy {
    std::vector<float> drawing;
    std::vector<float> drawn;
    float matrices[2][16] = {};  // model-view and projection at the last glBegin
    std::deque<GLenum> injected;
    std::string injectedFrames;
    bool provoke = std::getenv("GLSPY_PROVOKE") != nullptr;

    Spy()
    {
        if (const char* codes = std::getenv("GLSPY_ERRORS")) {
            for (char* end = nullptr;; codes = end + 1) {
                injected.push_back(static_cast<GLenum>(std::strtoul(codes, &end, 0)));
                if (*end != ',') {
                    break;
                }
            }
        }
    }
};

// Never destroyed: the core's report at exit reads it, whichever of the two is destroyed first.
Spy& spy = *new Spy;
}  // namespace

void batchBegins()
{
    static const auto getFloats = real<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    getFloats(GL_MODELVIEW_MATRIX, spy.matrices[0]);
    getFloats(GL_PROJECTION_MATRIX, spy.matrices[1]);
}

void frameSwapped()
{
    spy.drawn.swap(spy.drawing);
    spy.drawing.clear();
}

void reportAtExit(std::FILE* report)
{
    if (report != nullptr) {
        for (int which = 0; which < 2; ++which) {
            std::fputs(which == 0 ? "modelview" : "projection", report);
            for (const float element : spy.matrices[which]) {
                std::fprintf(report, " %a", static_cast<double>(element));
            }
            std::fputc('\n', report);
        }
        if (!spy.injectedFrames.empty()) {
            std::fprintf(report, "injected_frames%s\n", spy.injectedFrames.c_str());
        }
    }
    if (const char* path = std::getenv("GLSPY_VERTICES")) {
        if (std::FILE* out = std::fopen(path, "wb")) {
            std::fwrite(spy.drawn.data(), sizeof(float), spy.drawn.size(), out);
            std::fclose(out);
        }
    }
}

extern "C" {
void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto forward = real<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
    spy.drawing.insert(spy.drawing.end(), {x, y, z});
    forward(x, y, z);
}

void glPointSize(GLfloat size)
{
    static const auto forward = real<void (*)(GLfloat)>("glPointSize");
    forward(spy.provoke ? -1.0f : size);
    spy.provoke = false;
}

GLenum glGetError()
{
    static const auto forward = real<GLenum (*)()>("glGetError");
    if (!spy.injected.empty()) {
        const GLenum code = spy.injected.front();
        spy.injected.pop_front();
        spy.injectedFrames.append(" ").append(std::to_string(framesDrawn()));
        return code;
    }
    return forward();
}
}
