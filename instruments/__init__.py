# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""What the tests and the benchmarks share: the private X server (xserver), the viewer driven
on it (viewer) and its pictures (picture), the view as the test builds report it (view), the
page in a browser (browser) and its server on localhost (site), and their one polling wait
(wait)."""
