#!/usr/bin/env python3
"""Runs tools/check_includes.py on small source trees made for each case, and checks its exit code and what it says."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_includes.py"

# Each case: a tree of files, each with the headers it includes; the exit code; the lines printed.
CASES = [
    ("a tree whose arrows point down",
     {"pc/bus.h": [], "video/screen.h": ["pc/bus.h"], "video/screen.cpp": ["video/screen.h"],
      "video/tandy/screen.cpp": ["video/screen.h"], "game/maze.cpp": ["game/maze.h", "video/screen.h", "pc/bus.h"],
      "game/maze.h": []},
     0, ["includes keep the layers: 4 modules, no circle of includes"]),
    ("three modules round a circle",
     {"game/a.cpp": ["game/a.h", "game/b.h"], "game/a.h": [], "game/b.cpp": ["game/c.h"], "game/b.h": [],
      "game/c.h": ["game/a.h"]},
     1, ["a circle of includes: game/a -> game/b -> game/c -> game/a"]),
    ("two modules that include each other",
     {"game/a.h": ["game/b.h"], "game/b.h": ["game/a.h"]},
     1, ["a circle of includes: game/a -> game/b -> game/a"]),
    ("a module tied into a circle by a circle of its own",
     {"game/a.h": ["game/b.h"], "game/b.h": ["game/a.h", "game/c.h"], "game/c.h": ["game/b.h"]},
     1, ["a circle of includes: game/a -> game/b -> game/a (and tied into it: game/c)"]),
    ("an include from a layer above",
     {"pc/bus.cpp": ["game/maze.h"], "game/maze.h": []},
     1, ["pc/bus.cpp includes game/maze.h: pc may not include game"]),
    ("an include of a sub-folder that is a layer above its folder",
     {"video/screen.cpp": ["video/tandy/screen.h"], "video/tandy/screen.h": ["video/picture.h"], "video/picture.h": []},
     1, ["video/screen.cpp includes video/tandy/screen.h: video may not include video/tandy"]),
    ("the libraries of the window and of picture files outside their own layers",
     {"host/sdl/window.cpp": ["SDL.h", "X11/Xlib.h", "host/png/png_writer.h"], "host/png/png_writer.cpp": ["png.h"],
      "host/terminal/terminal_host.cpp": ["SDL_events.h"], "host/session.cpp": ["png.h"]},
     1, ["host/session.cpp includes png.h: only host/png may include libpng",
         "host/terminal/terminal_host.cpp includes SDL_events.h: only host/sdl may include SDL"]),
    ("a host that includes another host",
     {"host/terminal/keys.h": ["host/sdl/pad.h"], "host/sdl/pad.h": ["host/gamepad.h"], "host/gamepad.h": []},
     1, ["host/terminal/keys.h includes host/sdl/pad.h: host/terminal may not include host/sdl"]),
    ("a folder that is no layer",
     {"misc/notes.h": [], "game/maze.h": ["misc/notes.h"]},
     1, ["misc/notes.h: its folder has no place in the layers"]),
]


def run_check(tree: dict[str, list[str]]):
    with tempfile.TemporaryDirectory() as src:
        for name, includes in tree.items():
            file = pathlib.Path(src, name)
            file.parent.mkdir(parents=True, exist_ok=True)
            # Every file also includes a library's header, which is not in the tree and plays no part.
            lines = ["#pragma once", '#include "library/header.h"'] + [f'#include "{header}"' for header in includes]
            file.write_text("\n".join(lines) + "\n", encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), src], capture_output=True, text=True, check=False)


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for name, tree, exit_code, lines in CASES:
            with self.subTest(name):
                run = run_check(tree)
                self.assertEqual(run.stdout.splitlines(), lines)
                self.assertEqual(run.returncode, exit_code)


if __name__ == "__main__":
    unittest.main()
