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


def screenshots(engine, game_path, frames):
    """Runs a game headless on the virtual clock up to the last of frames,
    with a screenshot after each of them; returns ({frame: rows of (r, g, b)},
    stdout text). A failed run raises."""
    from pngread import read_png
    with tempfile.TemporaryDirectory() as out:
        args = ["--game", game_path, "--headless", "--virtual-clock", "--frames", str(max(frames) + 1)]
        for f in frames:
            args += ["--screenshot", f"{f}:{os.path.join(out, f'{f}.png')}"]
        status, stdout, stderr = run(engine, *args)
        if status != 0:
            raise RuntimeError(f"status {status}: {stderr.decode('utf-8', 'replace')}")
        return {f: read_png(os.path.join(out, f"{f}.png"))[2] for f in frames}, stdout.decode("utf-8")
