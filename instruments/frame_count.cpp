// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Preloaded into the real viewer, in the frame counter and the spy alike (frame_count.h), by
// the end-to-end tests (tests/e2e/) and the frame-rate script (bench/frame_rate.py): counts
// frames, answers the tests' requests to settle, times each frame's point batch, and counts
// the calls of the viewer's idle handler, which it installs in its place. It forwards every
// call to the real library.
//
// Environment:
//   GLSPY_REPORT=path    at exit, write "frames N", "seconds S" (first to last swap),
//                        "cpu_seconds C" (the process's CPU time, all threads, user and
//                        system, from the first swap to the last),
//                        "frame_ms F" (median time from one swap to the next),
//                        "batch_ms M" (median time from glBegin to the end of glEnd),
//                        "idle_calls I" (the idle handler's calls, one a tick), and the spy's
//                        own lines
//   GLSPY_FRAMES=path    after every swap and every change of the idle handler,
//                        "FRAMES SETTLED IDLE_CALLS IDLE": the count of frames so far, the
//                        number of the last settle request that a frame was drawn after, the
//                        idle handler's calls so far and whether one is installed (1 or 0), so
//                        that tests can wait for any of them instead of sleeping
//   GLSPY_RSS=path       every 1000 frames, append "rss FRAME KIB SECONDS" (resident
//                        memory, read from /proc/self/statm) to this file
//
// A settle request is a ClientMessage sent to the viewer's window (type INTEGER, format 32,
// data: settleMagic, then the request's number). X delivers it after every input event that
// was generated before it was sent. When GLUT takes it from the queue, every earlier input has
// been handled; the counter then asks for a redisplay, and the next frame drawn settles it.
#include "frame_count.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long settleMagic = 0x5350524c;  // "SPRL"

// The latest durations only, in fixed memory: the spy must not grow with the frame count.
class Durations {
public:
    void add(Clock::duration duration)
    {
        seconds_[count_++ % seconds_.size()] = std::chrono::duration<double>(duration).count();
    }

    bool empty() const { return count_ == 0; }

    double medianMilliseconds()
    {
        std::vector<double> latest(seconds_.begin(),
                                   seconds_.begin() + std::min(count_, seconds_.size()));
        auto middle = latest.begin() + latest.size() / 2;
        std::nth_element(latest.begin(), middle, latest.end());
        return *middle * 1000.0;
    }

private:
    std::vector<double> seconds_ = std::vector<double>(4096);
    std::size_t count_ = 0;
};

// CPU time of the whole process, every thread, user and system, in seconds.
double processCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

struct Spy {
    long frames = 0;
    void (*idle)() = nullptr;  // the viewer's idle handler, called through countIdle
    long idleCalls = 0;
    long settleRequest = 0;  // the last settle request taken from the event queue
    long settled = 0;        // the last one that a frame has been drawn after
    Display* display = nullptr;
    Clock::time_point firstSwap;
    Clock::time_point lastSwap;
    double firstSwapCpu = 0.0;
    double lastSwapCpu = 0.0;
    Clock::time_point batchStart;
    Durations frameTimes;
    Durations batchTimes;
    const char* rssPath = std::getenv("GLSPY_RSS");
    int framesFile = openFramesFile();

    static int openFramesFile()
    {
        const char* path = std::getenv("GLSPY_FRAMES");
        return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }

    // Rewritten in place at a fixed width, so that a reader never sees a shorter number.
    void publishFrames() const
    {
        char text[80];
        const int length = std::snprintf(text, sizeof text, "%20ld %20ld %20ld %d\n", frames,
                                         settled, idleCalls, idle != nullptr ? 1 : 0);
        if (framesFile >= 0 && pwrite(framesFile, text, static_cast<std::size_t>(length), 0) < 0) {
            std::perror("glspy: GLSPY_FRAMES");
        }
    }

    void recordResidentMemory() const
    {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%*s %ld", &pages) != 1) {
                pages = -1;
            }
            std::fclose(statm);
        }
        if (std::FILE* out = std::fopen(rssPath, "a")) {
            std::fprintf(out, "rss %ld %ld %.3f\n", frames, pages * sysconf(_SC_PAGESIZE) / 1024,
                         std::chrono::duration<double>(lastSwap - firstSwap).count());
            std::fclose(out);
        }
    }

    ~Spy()
    {
        const char* path = std::getenv("GLSPY_REPORT");
        std::FILE* out = path != nullptr ? std::fopen(path, "w") : nullptr;
        if (out != nullptr) {
            std::fprintf(out, "frames %ld\nseconds %.6f\ncpu_seconds %.6f\nidle_calls %ld\n",
                         frames, std::chrono::duration<double>(lastSwap - firstSwap).count(),
                         lastSwapCpu - firstSwapCpu, idleCalls);
            if (!frameTimes.empty()) {
                std::fprintf(out, "frame_ms %.6f\n", frameTimes.medianMilliseconds());
            }
            if (!batchTimes.empty()) {
                std::fprintf(out, "batch_ms %.6f\n", batchTimes.medianMilliseconds());
            }
        }
        reportAtExit(out);
        if (out != nullptr) {
            std::fclose(out);
        }
    }
};

Spy spy;

void countIdle()
{
    ++spy.idleCalls;
    spy.idle();
}

}  // namespace

long framesDrawn() { return spy.frames; }

extern "C" {

void glutSwapBuffers()
{
    static const auto forward = real<void (*)()>("glutSwapBuffers");
    forward();
    const Clock::time_point now = Clock::now();
    const double cpu = processCpuSeconds();
    if (spy.frames++ == 0) {
        spy.firstSwap = now;
        spy.firstSwapCpu = cpu;
    } else {
        spy.frameTimes.add(now - spy.lastSwap);
    }
    spy.lastSwap = now;
    spy.lastSwapCpu = cpu;
    if (spy.settled != spy.settleRequest) {
        // The frame reaches the X server before the tests hear that it is drawn.
        static const auto sync = real<int (*)(Display*, Bool)>("XSync");
        sync(spy.display, False);
        spy.settled = spy.settleRequest;
    }
    spy.publishFrames();
    if (spy.rssPath != nullptr && spy.frames % 1000 == 0) {
        spy.recordResidentMemory();
    }
    frameSwapped();
}

void glutIdleFunc(void (*callback)())
{
    static const auto forward = real<void (*)(void (*)())>("glutIdleFunc");
    spy.idle = callback;
    forward(callback != nullptr ? countIdle : nullptr);
    spy.publishFrames();
}

int XNextEvent(Display* display, XEvent* event)
{
    static const auto forward = real<int (*)(Display*, XEvent*)>("XNextEvent");
    const int result = forward(display, event);
    if (event->type == ClientMessage && event->xclient.format == 32 &&
        event->xclient.data.l[0] == settleMagic) {
        static const auto postRedisplay = real<void (*)()>("glutPostRedisplay");
        spy.display = display;
        spy.settleRequest = event->xclient.data.l[1];
        postRedisplay();
    }
    return result;
}

void glBegin(GLenum mode)
{
    static const auto forward = real<void (*)(GLenum)>("glBegin");
    spy.batchStart = Clock::now();
    batchBegins();
    forward(mode);
}

void glEnd()
{
    static const auto forward = real<void (*)()>("glEnd");
    forward();
    spy.batchTimes.add(Clock::now() - spy.batchStart);
}
}
