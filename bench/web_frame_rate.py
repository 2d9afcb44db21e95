#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Frames per second, the browser's CPU time per frame, and main-thread time per frame where the
driver can read it, of the page beside a straightforward web build (the plain formulas, each
star straight into glVertex3f) and the floor (the same stars in one array, drawn by one WebGL
call, without web/'s GL layer), in each engine and at each window size. The floor that
overwrites one buffer in place each frame, as the page does, can be measured beside them.

Every build runs in the page's own index.html, in place of spirelle.js, so all of them pay the
same page and the same compositing. Each build's page runs for a fixed time; the frames are
the program's glClear calls, counted in the page; the CPU time is the user and system time of
the browser's every process (the driver's and its descendants', compositing included) over
the same span; and the main thread's time is Chromium's TaskDuration (DevTools' Performance
metrics). WebKit's and Firefox's drivers read no main-thread time, and the script says so.
The count starts 4 s after the program's start, since in its first seconds a browser starts
pages of its own. The builds take turns over several rounds and the medians are reported,
with the median of the per-round ratios.

Where the floor reaches at least 0.9 of the display's rate, the page is held to it: at least
0.95 of its frames per second, and at most 1.3 times its main-thread time per frame. Where it
does not, whatever limits the floor limits every page, and the script says so.
"""
import argparse
import collections
import json
import os
import tempfile
import statistics
import time

from instruments.browser import (COUNT_FRAMES, PHONE, Chromium, Firefox, WebKit, await_started,
                                 chromium)
from instruments.site import serve, site_for
from instruments.xserver import Xvfb

ENGINES = {"chromium": Chromium, "webkit": WebKit, "firefox": Firefox}
# CSS pixels, and a pixel ratio where the engine can emulate one (Chromium's phone screen).
SIZES = {"560x400": (560, 400, None), "1100x800": (1100, 800, None), "phone": PHONE}
# Each build by its name on the command line: its name in the report, and its program.
BUILDS = {
    "page": ("the page", "spirelle"),
    "straightforward": ("straightforward", "bench/spirelle_straightforward"),
    "floor": ("floor", "bench/spirelle_web_floor"),
    "floor-in-place": ("floor in place", "bench/spirelle_web_floor_in_place"),
}
# The display's rate: headless Chromium's animation frames, and Xvfb's for the others.
DISPLAY_RATE = 60.0
FLOOR_HELD = 0.9
# A build this near the display's rate is held back by the display alone.
AT_DISPLAY_RATE = 0.97
PAGE_FRAMES = 0.95
PAGE_MAIN_THREAD = 1.3
WARM_UP_SECONDS = 4
# One build's measurement: frames per second; the browser's CPU and its main thread's time per
# frame in milliseconds (busy is None where the driver cannot read it); and the share of the
# machine's cores that stayed idle, which tells whether the CPU was what limited the frames.
Figures = collections.namedtuple("Figures", "fps cpu busy idle")


def task_seconds(page):
    """Chromium's main-thread busy time so far, or None where the driver cannot read it."""
    if not isinstance(page, Chromium):
        return None
    metrics = page.cdp("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def process_tree_seconds(root):
    """The user and system time so far of a process and its living descendants, in seconds."""
    parents, times = {}, {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue  # not a process, or one that has ended
        parents.setdefault(int(fields[1]), []).append(int(entry))
        times[int(entry)] = int(fields[11]) + int(fields[12])
    total, pending = 0, [root]
    while pending:
        process = pending.pop()
        total += times.get(process, 0)
        pending += parents.get(process, [])
    return total / os.sysconf("SC_CLK_TCK")


def machine_ticks():
    """The machine's idle and total CPU time so far, in clock ticks, from /proc/stat."""
    with open("/proc/stat") as file:
        ticks = [int(field) for field in file.readline().split()[1:]]
    return ticks[3] + ticks[4], sum(ticks)  # idle and waiting for I/O; all


def measure(engine, xvfb, puppeteer, address, size, seconds):
    """The build's Figures, after the warm-up, in a browser of the engine given whose page is of
    the size given (CSS pixels and a ratio)."""
    width, height, ratio = size
    page = engine(True, xvfb, puppeteer)
    if ratio and "emulated screen" not in page.CANNOT:
        page.emulate(width, height, ratio, True)
    else:
        page.resize(width, height)
    if isinstance(page, Chromium):
        page.cdp("Performance.enable", {})
    # The process that the driver started the browser from: Firefox's bridge, or the WebDriver
    # server of the Selenium engines.
    browser = page.process.pid if isinstance(page, Firefox) else page.driver.service.process.pid

    def now():
        return (page.evaluate("window.spirelleFrames"), process_tree_seconds(browser),
                task_seconds(page), machine_ticks(), time.monotonic())

    try:
        page.goto(address)
        await_started(page.evaluate)
        page.run(COUNT_FRAMES)
        time.sleep(WARM_UP_SECONDS)
        frames0, cpu0, busy0, ticks0, start = now()
        time.sleep(seconds)
        frames1, cpu1, busy1, ticks1, end = now()
        frames = frames1 - frames0
        busy = None if busy0 is None else 1000.0 * (busy1 - busy0) / frames
        idle = (ticks1[0] - ticks0[0]) / (ticks1[1] - ticks0[1])
        return Figures(frames / (end - start), 1000.0 * (cpu1 - cpu0) / frames, busy, idle)
    finally:
        page.close()


def trace(address, size, seconds):
    """Chromium's trace of a page at a window size: for the renderer's and the GPU process's
    main threads, the share of the last seconds each was busy, and the events that took the
    GPU process's time, longest first, per composite of the window (nested events count in
    their own name and in their parents')."""
    folder = tempfile.TemporaryDirectory(prefix="spirelle-trace-")
    trace_file = os.path.join(folder.name, "trace.json")
    duration = WARM_UP_SECONDS + seconds + 2
    browser = chromium(folder.name,
                       window=size[:2],
                       flags=("--trace-startup=gpu,viz,cc,toplevel,disabled-by-default-gpu.service",
                              "--trace-startup-file=" + trace_file, "--trace-startup-format=json",
                              f"--trace-startup-duration={duration}"))
    try:
        browser.get(address)
        time.sleep(duration + 3)
    finally:
        browser.quit()
    with open(trace_file) as file:
        events = json.load(file)["traceEvents"]
    folder.cleanup()
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events if e["name"] == "thread_name"}
    spans = [e for e in events if e.get("ph") == "X" and "dur" in e]
    end = max(e["ts"] + e["dur"] for e in spans)
    start = end - 1e6 * seconds
    for thread in ("CrRendererMain", "CrGpuMain"):
        mine = sorted(
            (e for e in spans if names.get((e["pid"], e["tid"])) == thread and e["ts"] >= start),
            key=lambda e: e["ts"])
        busy, reach = 0, 0
        for event in mine:  # the top-level tasks: each span not inside the one before
            if event["ts"] >= reach:
                busy += event["dur"]
                reach = event["ts"] + event["dur"]
        print(f"  {thread}: busy {100 * busy / (end - start):.0f}% of the last {seconds:g} s")
        if thread == "CrGpuMain":
            # A frame is one composite of the window: one swap of the GPU process's output.
            frames = sum(1 for e in mine if e["name"] == "SkiaOutputSurfaceImplOnGpu::SwapBuffers")
            print(f"    {frames / seconds:.1f} composites a second; per composite:")
            took, times = collections.Counter(), collections.Counter()
            for event in mine:
                took[event["name"]] += event["dur"] / 1000
                times[event["name"]] += 1
            for name, ms in took.most_common(12):
                print(
                    f"    {ms / max(frames, 1):7.2f} ms in {times[name] / max(frames, 1):4.1f} of "
                    f"{name}")


def median(values):
    return statistics.median(values) if values else None


def describe(figures):
    """One measurement, or the medians of several, as the report words them."""
    text = f"{figures.fps:.1f} frames/s, {figures.cpu:.2f} ms of the browser's CPU"
    if figures.busy is not None:
        text += f" and {figures.busy:.2f} ms of main thread"
    return text + f" per frame, the machine {100 * figures.idle:.0f}% idle"


def report(engine, size, results):
    """The medians, whether the floor reached the display's rate, and the page against it."""
    name = f"{engine}, {size}"
    medians = {
        build: Figures(*(median([v for v in column if v is not None]) for column in zip(*values)))
        for build, values in results.items()
    }
    for build, figures in medians.items():
        print(f"{name}: {build}: median {describe(figures)}")
    if any(figures.busy is None for figures in medians.values()):
        print(f"{name}: this driver reads no main-thread time: frames and CPU alone")
    if "the page" not in results or "floor" not in results:
        return
    page, floor = medians["the page"], medians["floor"]
    if floor.fps < FLOOR_HELD * DISPLAY_RATE:
        print(f"{name}: *** the floor drew {floor.fps:.1f} frames/s, short of {FLOOR_HELD} of "
              f"the display's {DISPLAY_RATE:.0f}: what limits it limits every page, so the page "
              "is not held to it")
        return

    def ratio(field):  # the median of the rounds' ratios of the page to the floor
        return median([
            getattr(a, field) / getattr(b, field)
            for a, b in zip(results["the page"], results["floor"])
        ])

    verdict = [
        f"the floor reaches the display's rate; the page draws {page.fps / floor.fps:.3f} of "
        f"its frames (rounds' median {ratio('fps'):.3f}; at least {PAGE_FRAMES} held)",
        f"the browser's CPU per frame {ratio('cpu'):.2f} times the floor's"
    ]
    held = page.fps / floor.fps >= PAGE_FRAMES
    if page.busy is not None and floor.busy is not None:
        busy = ratio("busy")
        verdict.append(f"main thread per frame {busy:.2f} times the floor's (at most "
                       f"{PAGE_MAIN_THREAD} held)")
        held = held and busy <= PAGE_MAIN_THREAD
    if all(figures.fps >= AT_DISPLAY_RATE * DISPLAY_RATE for figures in medians.values()):
        verdict.append("every build reaches the display's rate, so their frames cannot differ")
    print(f"{name}: " + "; ".join(verdict) + (": HELD" if held else ": *** SHORT"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the installed page (build-web)")
    parser.add_argument("--build-dir", required=True, help="the Emscripten build folder")
    parser.add_argument("--puppeteer", required=True, help="puppeteer-core's folder")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--engines", default=",".join(ENGINES))
    parser.add_argument("--sizes", default=",".join(SIZES))
    parser.add_argument("--builds", default="page,straightforward,floor")
    parser.add_argument("--trace",
                        action="store_true",
                        help="instead, trace each build in Chromium at each size given")
    args = parser.parse_args()
    puppeteer = os.path.abspath(args.puppeteer)
    engines, sizes, builds = (args.engines.split(","), args.sizes.split(","),
                              args.builds.split(","))
    for names, known in ((engines, ENGINES), (sizes, SIZES), (builds, BUILDS)):
        for name in names:
            if name not in known:
                parser.error(f"no engine, size or build {name}")
    servers = {}
    for build in builds:
        name, program = BUILDS[build]
        servers[name] = serve(site_for(os.path.join(args.build_dir, program + ".js"), args.site))
    if args.trace:
        for size in sizes:
            for name, server in servers.items():
                print(f"chromium, {size}, {name}, traced:", flush=True)
                trace("http://127.0.0.1:%d/" % server.server_address[1], SIZES[size], args.seconds)
        return
    print(
        f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}: {args.rounds} rounds of "
        f"{args.seconds:g} s, after {WARM_UP_SECONDS} s",
        flush=True)
    with Xvfb("2048x1600") as xvfb:
        for engine in engines:
            for size in sizes:
                results = {name: [] for name in servers}
                for round_number in range(args.rounds):
                    for name, server in servers.items():
                        address = "http://127.0.0.1:%d/" % server.server_address[1]
                        figures = measure(ENGINES[engine], xvfb, puppeteer, address, SIZES[size],
                                          args.seconds)
                        results[name].append(figures)
                        print(
                            f"{engine}, {size}, round {round_number + 1}, {name}: "
                            f"{describe(figures)}",
                            flush=True)
                report(engine, size, results)
    for server in servers.values():
        server.shutdown()


if __name__ == "__main__":
    main()
