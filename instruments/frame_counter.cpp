// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The bare frame counter, preloaded into every viewer that the tests and benchmarks run without
// the spy: the core of frame_count.cpp and nothing else, for frame rates free of the spy's
// costs.
#include "frame_count.h"

void batchBegins() {}
void frameSwapped() {}
void reportAtExit(std::FILE*) {}
