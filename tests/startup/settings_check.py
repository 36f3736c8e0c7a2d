#!/usr/bin/env python3
"""Settings are checked once at start-up: an unknown key, a value out of its
range (also one too large to become a size in bytes) and a value that is not
among its choices are each logged once and the game goes on; with
--strict-settings the game stops with status 2 and names each.

Usage: settings_check.py BINARY
"""
import subprocess
import sys

binary = sys.argv[1]
base = [binary, "--headless", "--frames", "1", "--save-dir", ":memory:", "--verbose"]
bad = ["--set", "rendr.driver=software", "--set", "render.picture_budget_mb=1e30",
       "--set", "render.picture_threads=-3", "--set", "render.driver=gpu"]
expected = [
    "setting rendr.driver is unknown",
    "setting render.picture_budget_mb = 1e30 is outside 8 to 16384; using 16384",
    "setting render.picture_threads = -3 is outside 0 to 8; using 0",
    "setting render.driver = 'gpu' is not one of auto, accelerated, software; using auto",
]
failed = False


def check(args, want_status, want_lines):
    global failed
    run = subprocess.run(args, capture_output=True, text=True, timeout=60)
    for line in want_lines:
        if run.stderr.count(line) != 1:
            print(f"expected once on standard error: {line!r}\n--- got:\n{run.stderr}")
            failed = True
    if run.returncode != want_status:
        print(f"{' '.join(args[1:])}: status {run.returncode}, expected {want_status}")
        failed = True


check(base + bad, 0, expected)                            # logged once, the game goes on
check(base + bad + ["--strict-settings"], 2, expected)  # CI: stops
check(base + ["--strict-settings"], 0, [])              # the shipped settings pass
check(base + ["--strict-settings", "--set", "render.picture_threads=8"], 0, [])
sys.exit(1 if failed else 0)
