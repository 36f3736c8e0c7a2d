#!/usr/bin/env python3
"""A quit signal (SIGHUP, SIGQUIT, SIGTERM, SIGINT) to a headless game whose
save is waiting out a retry pause: the game ends with the shell's status for
the signal, and the change it had not yet been able to write is in the save.

Usage: quit_signal_save.py BINARY WORKDIR
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys

binary, work = sys.argv[1], sys.argv[2]


def saved_value(db, key):
    con = sqlite3.connect(db)
    try:
        row = con.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
    finally:
        con.close()
    return row[0] if row else None


def run(signo):
    save = os.path.join(work, "save-" + signal.Signals(signo).name)
    shutil.rmtree(save, ignore_errors=True)
    game = subprocess.Popen([binary, "--console", "--save-dir", save], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def command(line, marker):
        game.stdin.write(line + "\necho " + marker + "\n")
        game.stdin.flush()
        for out in game.stdout:
            if out.strip() == marker:
                return
        raise SystemExit("the game ended before " + marker)

    command("frames 2", "started")
    db = os.path.join(save, "prefs.sqlite")
    # Another connection holds the write lock: the next save fails and waits.
    other = sqlite3.connect(db, isolation_level=None)
    other.execute("BEGIN IMMEDIATE")
    command("pref set KEY_T5OPEN 1\nframes 1", "set")
    other.execute("ROLLBACK")
    other.close()
    # No frame runs while the console waits for a line, so the pause lasts.
    if saved_value(db, "KEY_T5OPEN") is not None:
        raise SystemExit("the change was saved before the signal; the test proves nothing")
    game.send_signal(signo)
    try:
        status = game.wait(timeout=20)
    except subprocess.TimeoutExpired:
        game.kill()
        raise SystemExit(signal.Signals(signo).name + ": the game did not end")
    err = game.stderr.read()
    value = saved_value(db, "KEY_T5OPEN")
    name = signal.Signals(signo).name
    print(f"{name}: exit status {status}, KEY_T5OPEN in the save: {value}")
    if status != 128 + signo:
        raise SystemExit(f"{name}: expected exit status {128 + signo}, got {status}\n{err}")
    if value != 1:
        raise SystemExit(f"{name}: the change waiting in the retry pause was lost\n{err}")


os.makedirs(work, exist_ok=True)
for signo in (signal.SIGHUP, signal.SIGQUIT, signal.SIGTERM, signal.SIGINT):
    run(signo)
print("quit signals: every one saves what was waiting")
