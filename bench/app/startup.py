#!/usr/bin/env python3
"""Start-up to the main window shown, Strovane against a bare Qt window, in one run.

Each program is started RUNS times (alternating) in a fresh folder with
STROVANE_QUIT_AFTER_SHOW=1, so it quits as soon as its window has been shown.
Reports the median wall time and the peak resident memory of each, and the ratios.
Usage: startup.py [--runner PROGRAM] STROVANE_EXE BARE_EXE [RUNS]
With --runner (for example the Windows build's wine-run), each program is started through it;
the goal is then 1.3 rather than 1.2.
"""
import os
import shutil
import statistics
import sys
import tempfile
import time


def run_once(exe, workdir, runner=None):
    env = dict(os.environ, STROVANE_QUIT_AFTER_SHOW="1")
    if not runner:
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
    argv = [runner, exe] if runner else [exe]
    start = time.perf_counter()
    pid = os.spawnve(os.P_NOWAIT, argv[0], argv, env)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{exe} failed with status {status}")
    return elapsed, usage.ru_maxrss  # seconds, KiB


def main():
    args = sys.argv[1:]
    runner = None
    if args[:1] == ["--runner"] and len(args) > 1:
        runner = os.path.abspath(args[1])
        args = args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    runs = int(args[2]) if len(args) > 2 else 30
    goal = 1.3 if runner else 1.2
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        exes = {}
        for name, src in (("strovane", args[0]), ("bare", args[1])):
            folder = os.path.join(tmp, name)
            os.mkdir(folder)
            exes[name] = shutil.copy(src, folder)  # the workspace folders land beside the copy
            results[name] = ([], [])
        for name in exes:  # warm the caches once
            run_once(exes[name], tmp, runner)
        for _ in range(runs):
            for name, exe in exes.items():
                t, rss = run_once(exe, tmp, runner)
                results[name][0].append(t)
                results[name][1].append(rss)
    s_t, b_t = (statistics.median(results[n][0]) * 1000 for n in ("strovane", "bare"))
    s_m, b_m = (max(results[n][1]) / 1024 for n in ("strovane", "bare"))
    platform = "windows under " + os.path.basename(runner) if runner else os.environ.get("QT_QPA_PLATFORM", "offscreen")
    print(f"runs: {runs} each, platform {platform}")
    print(f"start-up median: strovane {s_t:.1f} ms, bare window {b_t:.1f} ms, ratio {s_t / b_t:.2f} (goal <= {goal})")
    print(f"peak memory:     strovane {s_m:.1f} MiB, bare window {b_m:.1f} MiB, ratio {s_m / b_m:.2f} (goal <= 1.3)")


if __name__ == "__main__":
    main()
