// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The core that the two libraries preloaded into the viewer share (frame_count.cpp): the bare
// frame counter (frame_counter.cpp) and the spy (glspy.cpp). Each defines the three hooks
// below, the counter as nothing.
#pragma once

#include <dlfcn.h>

#include <cstdio>

// The real library's function of that name: the next one after the preloaded library's.
template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Frames swapped so far.
long framesDrawn();

// At each point batch's start, before the real glBegin.
void batchBegins();
// After each frame's swap.
void frameSwapped();
// At exit: the library's own lines of the report (which may be null, when none is asked for),
// and whatever else it writes then.
void reportAtExit(std::FILE* report);
