#!/usr/bin/env python3
"""Frames per second, and main-thread time per frame where the driver can read it, of the page
beside a straightforward web build (the plain formulas, each star straight into glVertex3f)
and the floor (the same stars in one array, drawn by one WebGL call, without web/'s GL layer),
in each engine and at each window size.

Every build runs in the page's own index.html, in place of spirelle.js, so all three pay the
same page and the same compositing. Each build's page runs for a fixed time; the frames are
the program's glClear calls, counted in the page, and the main thread's time is Chromium's
TaskDuration (DevTools' Performance metrics) over the same span; WebKit's and Firefox's
drivers read no such time, so there the frames alone are reported. The count starts 4 s after
the program's start, since in its first seconds a browser starts pages of its own. The builds
take turns over several rounds and the medians are reported, with the median of the per-round
ratios.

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
BUILDS = (("the page", "spirelle"), ("straightforward", "bench/spirelle_straightforward"),
          ("floor", "bench/spirelle_web_floor"))
# The display's rate: headless Chromium's animation frames, and Xvfb's for the others.
DISPLAY_RATE = 60.0
FLOOR_HELD = 0.9
PAGE_FRAMES = 0.95
PAGE_MAIN_THREAD = 1.3
WARM_UP_SECONDS = 4


def task_seconds(page):
    """Chromium's main-thread busy time so far, or None where the driver cannot read it."""
    if not isinstance(page, Chromium):
        return None
    metrics = page.cdp("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def open_page(engine, xvfb, puppeteer, size):
    """A browser of the engine given, its page of the size given (CSS pixels and a ratio)."""
    width, height, ratio = size
    page = engine(True, xvfb, puppeteer)
    if ratio and "emulated screen" not in page.CANNOT:
        page.emulate(width, height, ratio, True)
    else:
        page.resize(width, height)
    if isinstance(page, Chromium):
        page.cdp("Performance.enable", {})
    return page


def measure(engine, xvfb, puppeteer, address, size, seconds):
    """Frames per second, and main-thread milliseconds per frame or None, after the warm-up."""
    page = open_page(engine, xvfb, puppeteer, size)
    try:
        page.goto(address)
        await_started(page.evaluate)
        page.run(COUNT_FRAMES)
        time.sleep(WARM_UP_SECONDS)
        frames0, busy0, start = page.evaluate("window.spirelleFrames"), task_seconds(page), \
            time.monotonic()
        time.sleep(seconds)
        frames1, busy1, end = page.evaluate("window.spirelleFrames"), task_seconds(page), \
            time.monotonic()
        frames = frames1 - frames0
        busy = None if busy0 is None else 1000.0 * (busy1 - busy0) / frames
        return frames / (end - start), busy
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


def report(engine, size, results):
    """The medians, whether the floor reached the display's rate, and the page against it."""
    name = f"{engine}, {size}"
    for build, values in results.items():
        busy = median([v[1] for v in values if v[1] is not None])
        print(f"{name}: {build}: median {median([v[0] for v in values]):.1f} frames/s" +
              (f", {busy:.2f} ms of main thread per frame"
               if busy is not None else " (this driver reads no main-thread time)"))
    page, floor = (median([v[0] for v in results[b]]) for b in ("the page", "floor"))
    if floor < FLOOR_HELD * DISPLAY_RATE:
        print(f"{name}: *** the floor drew {floor:.1f} frames/s, short of {FLOOR_HELD} of the "
              f"display's {DISPLAY_RATE:.0f}: what limits it limits every page, so the page is "
              "not held to it")
        return
    frames = median([a[0] / b[0] for a, b in zip(results["the page"], results["floor"])])
    verdict = [
        f"the floor reaches the display's rate; the page draws {page / floor:.3f} of its "
        f"frames (rounds' median {frames:.3f}; at least {PAGE_FRAMES} held)"
    ]
    held = page / floor >= PAGE_FRAMES
    if all(v[1] is not None for values in results.values() for v in values):
        busy = median([a[1] / b[1] for a, b in zip(results["the page"], results["floor"])])
        verdict.append(f"main thread per frame {busy:.2f} times the floor's (at most "
                       f"{PAGE_MAIN_THREAD} held)")
        held = held and busy <= PAGE_MAIN_THREAD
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
    parser.add_argument("--trace",
                        action="store_true",
                        help="instead, trace each build in Chromium at each size given")
    args = parser.parse_args()
    engines, sizes = args.engines.split(","), args.sizes.split(",")
    for name in engines + sizes:
        if name not in ENGINES and name not in SIZES:
            parser.error(f"no engine or size {name}")
    folders = {
        name: site_for(os.path.join(args.build_dir, program + ".js"), args.site)
        for name, program in BUILDS
    }
    servers = {name: serve(folder) for name, folder in folders.items()}
    if args.trace:
        folders["floor in place"] = site_for(
            os.path.join(args.build_dir, "bench/spirelle_web_floor_in_place.js"), args.site)
        servers["floor in place"] = serve(folders["floor in place"])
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
                        fps, busy = measure(ENGINES[engine], xvfb, args.puppeteer, address,
                                            SIZES[size], args.seconds)
                        results[name].append((fps, busy))
                        print(f"{engine}, {size}, round {round_number + 1}, {name}: {fps:.1f} "
                              "frames/s" + (f", {busy:.2f} ms of main thread per frame"
                                            if busy is not None else ""),
                              flush=True)
                report(engine, size, results)
    for server in servers.values():
        server.shutdown()


if __name__ == "__main__":
    main()
