#!/usr/bin/env python3
"""Checks that the includes of src/ keep the program's layers: the arrows point down, and no two modules point at each other.

A module is a file pair, x.h with x.cpp. The check fails, naming what it found, when
- a module of one folder includes a header of a folder that is above it (the table below), or
- two modules include each other.

Usage: tools/check_includes.py [SRC_DIR]   (default: the src folder beside this tools folder)
"""

import pathlib
import re
import sys

# What each folder of src/ may include, besides itself and the standard library. The game's layers sit on the
# services and the virtual PC; the host meets only the virtual PC; the editions bind everything together.
ALLOWED = {
    "pc": set(),
    "host": {"pc"},
    "services": {"pc"},
    "state": {"pc"},
    "video": {"pc", "services", "state"},
    "sound": {"pc", "services", "state", "video"},
    "game": {"pc", "services", "state", "video", "sound"},
    "shell": {"pc", "services", "state", "video", "sound", "game"},
    "editions": {"pc", "services", "state", "video", "sound", "game", "shell", "host"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def module_of(path: str) -> str:
    return str(pathlib.PurePosixPath(path).with_suffix(""))


def read_graph(src: pathlib.Path):
    graph: dict[str, set[str]] = {}
    problems: list[str] = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        name = file.relative_to(src).as_posix()
        module = module_of(name)
        folder = name.split("/")[0]
        graph.setdefault(module, set())
        for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
            if not (src / included).is_file():
                continue  # a header of a library, found on the library's include path
            target = module_of(included)
            target_folder = included.split("/")[0]
            if target != module:
                graph[module].add(target)
            if target_folder == folder:
                continue
            allowed = ALLOWED.get(folder)
            if allowed is None:
                problems.append(f"{name}: the folder {folder} has no place in the layers")
            elif target_folder not in allowed:
                problems.append(f"{name} includes {included}: {folder} may not include {target_folder}")
    return graph, problems


def mutual_pairs(graph: dict[str, set[str]]):
    """The pairs of modules of which each includes the other."""
    return sorted((a, b) for a in graph for b in graph[a] if a < b and a in graph.get(b, ()))


def main() -> int:
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    graph, problems = read_graph(src)
    for a, b in mutual_pairs(graph):
        problems.append(f"{a} and {b} include each other")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"includes keep the layers: {len(graph)} modules, no two of them include each other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
