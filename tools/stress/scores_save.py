#!/usr/bin/env python3
"""Stress of the save of SCORES.DAT: kills at random moments of the save, and two copies that end at once.

Each run plays a whole game headless on the fast clock (ENTER, then initials), waits on the title screen, and is
asked to end the orderly way (SIGTERM), which saves the table.

- Kills: SIGKILL at a random moment in the first half of the time an end takes after the SIGTERM, so that most
  of them land in the save. SCORES.DAT must then be the old table or the new one, whole; the next start must
  leave no file being written behind, and the table still one or the other.
- Pairs: two copies in one folder, each with its own initials, asked to end at once. Both must end with exit
  code 0, SCORES.DAT must be the one copy's table or the other's, and nothing may be left beside it.

It is not a test of the build: run it by hand against a Release build, which it does not make itself:

    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j8
    tools/stress/scores_save.py [--build build] [--kills 1000] [--pairs 400] [--seed N]

It prints the counts and ends with code 1 when any run broke a rule, naming it.
"""

import argparse
import os
import pathlib
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TABLE = "SCORES.DAT"
# What the program writes beside a file until it takes the file's place.
WRITTEN = re.compile(r"^\.SCORES\.DAT\.[0-9a-f]{8}\.new$")
# The title screen after the game: a screenshot then is the sign that the game is over.
AFTER_GAME_MS = 170000
WAIT_SECONDS = 30


def low_scores():
    """Five low scores, so that any game earns a place."""
    table = b""
    for points in (5, 4, 3, 2, 1):
        table += points.to_bytes(4, "little") + b"\x03LOW\x00"
    return table + bytes(4)


def keys(initial):
    """ENTER on the title, then one initial a second while the game and the initials last."""
    script = "@500 ENTER"
    for ms in range(1000, 150001, 1000):
        script += f" @{ms} {initial}"
    return script


class Run:
    """One copy of the program in `folder`, on the title screen after its game once `ready()`."""

    def __init__(self, program, folder, initial, shot):
        self.shot = shot
        self.process = subprocess.Popen(
            [program, "--video=none", f"--dir={folder}", f"--keys={keys(initial)}",
             f"--screenshot={AFTER_GAME_MS}:{shot}", "--quit-after=1000000000"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def ready(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.shot.exists() or self.shot.stat().st_size == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                return False
            time.sleep(0.002)
        return True

    def end(self):
        self.process.send_signal(signal.SIGTERM)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)

    def wait(self):
        try:
            _, err = self.process.communicate(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
        return self.process.returncode, err.decode(errors="replace").strip()


class Stress:
    def __init__(self, build, root):
        self.program = str(build / "zuba")
        self.data = build / "data"
        self.root = root
        self.count = 0
        self.failures = []

    def folder(self):
        """A fresh game directory with the data files and the low table, and a folder beside it for pictures."""
        self.count += 1
        folder = self.root / f"run{self.count}"
        shutil.copytree(self.data, folder)
        (folder / TABLE).write_bytes(low_scores())
        shots = self.root / f"shots{self.count}"
        shots.mkdir()
        return folder, shots

    def remove(self, folder, shots):
        shutil.rmtree(folder)
        shutil.rmtree(shots)

    def fail(self, what):
        self.failures.append(what)
        print("FAIL:", what, file=sys.stderr)

    @staticmethod
    def left_beside(folder):
        return sorted(name for name in os.listdir(folder) if WRITTEN.match(name))

    def solo(self, initial):
        """The table a copy saves when nothing disturbs it, and how long its orderly end takes."""
        folder, shots = self.folder()
        run = Run(self.program, folder, initial, shots / "title.png")
        if not run.ready():
            sys.exit(f"the program did not reach the title after its game: {run.wait()}")
        start = time.monotonic()
        run.end()
        code, err = run.wait()
        took = time.monotonic() - start
        if code != 0:
            sys.exit(f"the program ended with {code}: {err}")
        table = (folder / TABLE).read_bytes()
        self.remove(folder, shots)
        return table, took

    def next_start(self, folder):
        return subprocess.run([self.program, "--video=none", f"--dir={folder}", "--quit-after=100"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=WAIT_SECONDS).returncode

    def kills(self, times, new, spread):
        old = low_scores()
        counts = {"ended before the kill": 0, "killed before the save": 0, "killed in the save": 0,
                  "killed after the rename": 0}
        cleaned = 0
        for number in range(times):
            folder, shots = self.folder()
            run = Run(self.program, folder, "Z", shots / "title.png")
            if not run.ready():
                self.fail(f"kill {number}: no title after the game: {run.wait()}")
                self.remove(folder, shots)
                continue
            delay = random.uniform(0, spread)
            run.end()
            time.sleep(delay)
            run.kill()
            code, err = run.wait()
            table = (folder / TABLE).read_bytes()
            left = self.left_beside(folder)
            if code == 0:
                counts["ended before the kill"] += 1
            elif code != -signal.SIGKILL:
                self.fail(f"kill {number}: ended with {code}: {err}")
            elif table == new:
                counts["killed after the rename"] += 1
            elif left:
                counts["killed in the save"] += 1
            else:
                counts["killed before the save"] += 1
            if table not in (old, new):
                self.fail(f"kill {number} after {delay * 1000:.2f} ms: SCORES.DAT is neither table: {table!r}")
            again = self.next_start(folder)
            after = (folder / TABLE).read_bytes()
            if again != 0 or after != table:
                self.fail(f"kill {number}: the next start ended with {again}, the table changed: {after!r}")
            if self.left_beside(folder):
                self.fail(f"kill {number}: left after the next start: {self.left_beside(folder)}")
            cleaned += len(left)
            self.remove(folder, shots)
        print(f"kills: {times}, spread over {spread * 1000:.1f} ms after the request to end")
        for what, count in counts.items():
            print(f"  {what}: {count}")
        print(f"  files being written found after a kill, removed by the next start: {cleaned}")

    def pairs(self, times, tables):
        won = {initial: 0 for initial in tables}
        for number in range(times):
            folder, shots = self.folder()
            runs = {initial: Run(self.program, folder, initial, shots / f"{initial}.png") for initial in tables}
            if not all(run.ready() for run in runs.values()):
                self.fail(f"pair {number}: no title after the games: {[run.wait() for run in runs.values()]}")
                self.remove(folder, shots)
                continue
            for run in runs.values():
                run.end()
            ends = {initial: run.wait() for initial, run in runs.items()}
            for initial, (code, err) in ends.items():
                if code != 0:
                    self.fail(f"pair {number}: copy {initial} ended with {code}: {err}")
            table = (folder / TABLE).read_bytes()
            winner = [initial for initial, saved in tables.items() if saved == table]
            if winner:
                won[winner[0]] += 1
            else:
                self.fail(f"pair {number}: SCORES.DAT is neither copy's table: {table!r}")
            if self.left_beside(folder):
                self.fail(f"pair {number}: left beside the table: {self.left_beside(folder)}")
            self.remove(folder, shots)
        print(f"pairs: {times}, both copies asked to end at once")
        for initial, count in won.items():
            print(f"  the table of copy {initial} was the one kept: {count}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=pathlib.Path(__file__).parents[2] / "build")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--pairs", type=int, default=400)
    parser.add_argument("--seed", type=int, default=None)
    arguments = parser.parse_args()
    if not (arguments.build / "zuba").exists():
        sys.exit(f"no {arguments.build / 'zuba'}: build it first (see the top of this script)")
    random.seed(arguments.seed)

    with tempfile.TemporaryDirectory(prefix="zuba-stress-") as root:
        # The copies read no settings file of the user who runs this.
        os.environ["XDG_CONFIG_HOME"] = root
        stress = Stress(arguments.build, pathlib.Path(root))
        tables = {}
        ends = []
        for initial in ("Z", "Y"):
            for _ in range(10):
                table, took = stress.solo(initial)
                if tables.setdefault(initial, table) != table:
                    sys.exit("the same game saved two different tables")
                ends.append(took)
        if tables["Z"] == tables["Y"] or tables["Z"] == low_scores():
            sys.exit("the games do not change the table in their own ways")
        # The save is the slow part of the end (the disk makes it durable): most kills in the first half of a
        # usual end fall in it.
        usual = statistics.median(ends)
        spread = usual / 2
        print(f"an orderly end takes {usual * 1000:.1f} ms here (median of {len(ends)})")
        stress.kills(arguments.kills, tables["Z"], spread)
        stress.pairs(arguments.pairs, tables)
        if stress.failures:
            print(f"{len(stress.failures)} runs broke a rule", file=sys.stderr)
            return 1
        print("every table was the old one or a new one, whole, and nothing was left beside it")
        return 0


if __name__ == "__main__":
    sys.exit(main())
