# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""What the tests and the benchmarks share: drivers for the viewer on X (xserver) and for the
page in a browser (browser), the page's server on localhost (site), and their one polling
wait (wait)."""
