# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The one wait of the tests and the benchmarks: a condition polled until it holds or a bound
runs out, and a failure that says what was awaited."""
import time


def until(condition, timeout, what, interval=0.02):
    """Polls condition() every interval seconds until it returns something true, and returns
    that. After timeout seconds raises AssertionError naming what (a text, or a function that
    gives one, called then so that it can tell the state at the end)."""
    deadline = time.monotonic() + timeout
    while not (value := condition()):
        if time.monotonic() > deadline:
            awaited = what() if callable(what) else what
            raise AssertionError(f"{awaited} (waited {timeout:g} s)")
        time.sleep(interval)
    return value
