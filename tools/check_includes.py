#!/usr/bin/env python3
"""Checks that the includes of src/ keep the program's layers: the arrows point down, and no modules include one
another round a circle.

A module is a file pair, x.h with x.cpp. The check fails, naming what it found, when
- a module of one layer includes a header of a layer that is above it (the table below),
- a header of SDL, X11 or libpng is included outside the one layer that may use that library, or
- modules include one another round a circle of any length: a includes b, b includes c, ..., and the last one a.

Usage: tools/check_includes.py [SRC_DIR]   (default: the src folder beside this tools folder)
"""

import pathlib
import re
import sys

# What each layer of src/ may include, besides itself and the standard library. A layer is a folder, named by its
# path below src/; a file belongs to the longest one that holds it, so a folder's sub-folder can be a layer of its
# own beside it. The game's layers sit on the services and the virtual PC, the play state that the video, the sound
# and the game share below them; the host meets only the virtual PC; the editions bind everything together. The
# shared video and sound code meets each edition's back-ends only through the seams that it declares for them, so
# it includes no back-end; each edition's back-ends are layers above it. The host core is the layer every host
# stands on; the hosts stand beside each other, and the native run, which chooses among them, above them all;
# the web page's host is a platform of its own on the core, and so is a libretro core.
ALLOWED = {
    "pc": set(),
    "host": {"pc"},
    "host/headless": {"pc", "host"},
    "host/png": {"pc", "host"},
    "host/terminal": {"pc", "host"},
    "host/sdl": {"pc", "host", "host/png"},
    "host/native": {"pc", "host", "host/headless", "host/png", "host/terminal", "host/sdl"},
    "host/web": {"pc", "host", "host/headless"},
    "host/libretro": {"pc", "host"},
    "services": {"pc"},
    "state": {"pc"},
    "video": {"pc", "services", "state"},
    "video/textmode": {"pc", "services", "state", "video"},
    "video/tandy": {"pc", "services", "state", "video"},
    "sound": {"pc", "services", "state", "video"},
    "sound/devices": {"pc", "services", "state", "video", "sound"},
    "sound/tandy": {"pc", "services", "state", "video", "sound", "sound/devices"},
    "game": {"pc", "services", "state", "video", "sound"},
    "shell": {"pc", "services", "state", "video", "sound", "game"},
    "editions": {"pc", "services", "state", "video", "video/textmode", "video/tandy", "sound", "sound/devices",
                 "sound/tandy", "game", "shell", "host", "host/native", "host/libretro"},
}

# The libraries that only one layer may use, by the headers they are included by: any other host stands on the
# host core without them.
LIBRARIES = [
    (re.compile(r"SDL[^/]*\.h"), "SDL", "host/sdl"),
    (re.compile(r"X11/.*"), "X11", "host/sdl"),
    (re.compile(r"png\.h"), "libpng", "host/png"),
    (re.compile(r"emscripten(/.*|\.h)"), "emscripten", "host/web"),
    (re.compile(r"libretro-common/.*"), "libretro", "host/libretro"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.MULTILINE)


def module_of(path: str) -> str:
    return str(pathlib.PurePosixPath(path).with_suffix(""))


def layer_of(path: str):
    """The longest folder of the table that holds the file at `path` (relative to src/), or None."""
    folders = pathlib.PurePosixPath(path).parent.parts
    for length in range(len(folders), 0, -1):
        folder = "/".join(folders[:length])
        if folder in ALLOWED:
            return folder
    return None


def read_graph(src: pathlib.Path):
    graph: dict[str, set[str]] = {}
    problems: list[str] = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        name = file.relative_to(src).as_posix()
        module = module_of(name)
        layer = layer_of(name)
        graph.setdefault(module, set())
        if layer is None:
            problems.append(f"{name}: its folder has no place in the layers")
        for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
            if not (src / included).is_file():
                # A header of a library, found on the library's include path.
                for header, library, user in LIBRARIES:
                    if header.fullmatch(included) and layer != user:
                        problems.append(f"{name} includes {included}: only {user} may include {library}")
                continue
            target = module_of(included)
            if target != module:
                graph[module].add(target)
            target_layer = layer_of(included)
            if layer is None or target_layer is None or target_layer == layer:
                continue  # a file without a layer is named as such by itself
            if target_layer not in ALLOWED[layer]:
                problems.append(f"{name} includes {included}: {layer} may not include {target_layer}")
    return graph, problems


def knots(graph: dict[str, set[str]]):
    """The strongly connected components of more than one module, each sorted (Tarjan's search, without
    recursion): in each, every module reaches every other through includes."""
    index: dict[str, int] = {}
    lowest: dict[str, int] = {}
    stack: list[str] = []
    on_stack: set[str] = set()
    found: list[list[str]] = []
    for root in sorted(graph):
        if root in index:
            continue
        index[root] = lowest[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        path = [(root, iter(sorted(graph[root])))]
        while path:
            module, targets = path[-1]
            target = next(targets, None)
            if target is not None:
                if target not in index:
                    index[target] = lowest[target] = len(index)
                    stack.append(target)
                    on_stack.add(target)
                    path.append((target, iter(sorted(graph.get(target, ())))))
                elif target in on_stack:
                    lowest[module] = min(lowest[module], index[target])
                continue
            path.pop()
            if path:
                parent = path[-1][0]
                lowest[parent] = min(lowest[parent], lowest[module])
            if lowest[module] == index[module]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == module:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return sorted(found)


def shortest_circle(graph: dict[str, set[str]], knot: list[str]) -> list[str]:
    """The shortest circle of includes inside `knot` through its first module, from it back to it."""
    start = knot[0]
    members = set(knot)
    came_from = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for module in frontier:
            for target in sorted(graph[module] & members):
                if target == start:
                    circle = [start]
                    while module is not None:
                        circle.append(module)
                        module = came_from[module]
                    return circle[::-1]
                if target not in came_from:
                    came_from[target] = module
                    following.append(target)
        frontier = following
    raise AssertionError(f"{start} is in a knot but on no circle")


def main() -> int:
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    graph, problems = read_graph(src)
    for knot in knots(graph):
        circle = shortest_circle(graph, knot)
        problem = f"a circle of includes: {' -> '.join(circle)}"
        others = [module for module in knot if module not in circle]
        if others:
            problem += f" (and tied into it: {', '.join(others)})"
        problems.append(problem)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"includes keep the layers: {len(graph)} modules, no circle of includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
