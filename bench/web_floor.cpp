// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The floor of the page's frame, for bench/web_frame_rate.py: the same stars each frame,
// written into one array, uploaded and drawn by one WebGL call, with no matrix stack, no
// vertex calls and no error check. It links WebGL as Emscripten offers it, without web/'s
// OpenGL layer but its point program (web/point_program.h), and the page's GLUT (web/glut.cpp),
// so it steps once a frame and draws into a buffer of the page's size, as the page does.
#define GL_GLEXT_PROTOTYPES
#include "input.h"
#include "point_program.h"
#include "screen_scale.h"
#include "star_field.h"
#include "view_state.h"

#include <GL/glut.h>

#include <vector>

namespace {
std::vector<GLfloat> stars;

void frame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stars.clear();
    forEachStar(viewState.starCount, viewState.tick, viewState.spinRate, [](float x, float y) {
        stars.push_back(x);
        stars.push_back(y);
    });
    const auto bytes = static_cast<GLsizeiptr>(stars.size() * sizeof(GLfloat));
#ifdef SPIRELLE_FLOOR_IN_PLACE
    // One buffer's storage, made once and overwritten each frame.
    static GLsizeiptr made = 0;
    if (bytes > made) {
        glBufferData(GL_ARRAY_BUFFER, bytes, stars.data(), GL_STREAM_DRAW);
        made = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, stars.data());
    }
#else
    // New storage each frame: the driver never waits for the GPU to finish with the last.
    glBufferData(GL_ARRAY_BUFFER, bytes, stars.data(), GL_STREAM_DRAW);
#endif
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(stars.size() / 2));
    glutSwapBuffers();
}

// The drawing buffer follows the canvas in device pixels, as the page's does.
void reshape(int width, int height) { glViewport(0, 0, width, height); }

void idle()
{
    advanceTick(viewState);
    glutPostRedisplay();
}
}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitWindowSize(viewWidth, viewHeight);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Spirelle");
    // The start-up framing, near enough: the disc seen square on, 5.6 by 2.8 units.
    makePointProgram(R"(
        attribute vec2 position;
        void main() {
            gl_Position = vec4(position.x / 5.6, position.y / 2.8, 0.0, 1.0);
            gl_PointSize = 1.0;
        })",
                     2, 0);
    glutDisplayFunc(frame);
    glutReshapeFunc(reshape);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
