"""Helpers for end-to-end tests: make game folders, run the engine."""
import os
import subprocess
import sys
import tempfile


class Game:
    """A game folder in a temporary directory, removed on exit."""

    def __init__(self, files):
        self._tmp = tempfile.TemporaryDirectory(prefix="orvanta-e2e-")
        self.path = self._tmp.name
        for name, data in files.items():
            full = os.path.join(self.path, name)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode("utf-8"))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._tmp.cleanup()


def run(engine, *args, cwd=None):
    """Runs the engine; returns (status, stdout bytes, stderr bytes)."""
    p = subprocess.run([engine, *args], cwd=cwd, capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


class Checker:
    """Collects failures so that one run reports every difference."""

    def __init__(self):
        self.failures = 0

    def equal(self, what, got, expected):
        if got != expected:
            self.failures += 1
            print(f"FAIL {what}\n  expected: {expected!r}\n  got:      {got!r}")

    def done(self):
        if self.failures:
            print(f"{self.failures} check(s) failed")
            sys.exit(1)
        print("all checks passed")


def headless(engine, game_path, frames, shots=(), events=""):
    """Runs a game headless on the virtual clock for frames frames, with the
    scripted input events (when any) and a screenshot after each frame of
    shots; returns (stdout text, {frame: rows of (r, g, b)}). A failed run
    raises."""
    from pngread import read_png
    with tempfile.TemporaryDirectory() as out:
        args = ["--game", game_path, "--headless", "--virtual-clock", "--frames", str(frames)]
        for f in shots:
            args += ["--screenshot", f"{f}:{os.path.join(out, f'{f}.png')}"]
        if events:
            path = os.path.join(out, "input.txt")
            with open(path, "w") as f:
                f.write(events)
            args += ["--input", path]
        status, stdout, stderr = run(engine, *args)
        if status != 0:
            raise RuntimeError(f"status {status}: {stderr.decode('utf-8', 'replace')}")
        return stdout.decode("utf-8", "replace"), {f: read_png(os.path.join(out, f"{f}.png"))[2] for f in shots}


def said_and_rest(text):
    """The data of the debugprint lines of a log, and its other lines."""
    lines = text.splitlines()
    return ([l.split(": debugprint ", 1)[1] for l in lines if ": debugprint " in l],
            [l for l in lines if ": debugprint " not in l])


def screenshots(engine, game_path, frames):
    """Runs a game headless on the virtual clock up to the last of frames,
    with a screenshot after each of them; returns ({frame: rows of (r, g, b)},
    stdout text). A failed run raises."""
    text, images = headless(engine, game_path, max(frames) + 1, frames)
    return images, text
