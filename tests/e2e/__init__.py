# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The end-to-end suites: the real viewer on Xvfb, under Wine and QEMU, and the page in browsers."""
