# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The tests: the end-to-end suites, the checks of the scripts, and the derived values."""
