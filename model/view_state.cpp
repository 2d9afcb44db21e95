// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The process-wide view state, with its start-up values.
#include "view_state.h"

ViewState viewState;
