#!/usr/bin/env python3
"""Checks that no source of the program includes a layer above its own or beside it.

Every library adds the root of the tree to its include path, so the compiler lets engine/ include
screens/; this check does not. Each layer folder names the folders of ours that its .cpp and .hpp
files may include (ARCHITECTURE.md draws the same layers): the include lines in quotes, and any in
angle brackets that name a folder of ours, are resolved as the compiler does (beside the file
first, then from the root) and must land in one of them. Libraries outside the tree are included
in angle brackets and are not this check's business.

Usage: tools/check_layers.py [ROOT]   (default: the tree this script is in)
The files are those git knows in ROOT, tracked or new (a file not yet added is checked too), or
every file under ROOT when it is not a git work tree. Prints one line for each include that
crosses and exits 1; prints nothing and exits 0 when none does.

Standard library only; needs no build.
"""

import os
import pathlib
import re
import subprocess
import sys

# Each layer, and the folders of ours its sources may include (its own first). host/ stands beside
# pc/: only app/ (and the tests) use it. data/ holds the build's own tools.
MAY_INCLUDE = {
    "engine": ("engine",),
    "pc": ("pc",),
    "host": ("host", "pc"),
    "toolkit": ("toolkit", "pc"),
    "screens": ("screens", "toolkit", "engine", "pc"),
    "output": ("output", "screens", "toolkit", "engine", "pc"),
    "app": ("app", "output", "screens", "toolkit", "engine", "pc", "host"),
    "data": ("data", "engine", "pc"),
}
# The engine and the emulated PC use nothing but the standard library.
STANDARD_ONLY = ("engine", "pc")

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".c", ".cc", ".hh", ".ipp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rule(layer):
    folders = [f + "/" for f in MAY_INCLUDE[layer]]
    if layer in STANDARD_ONLY:
        return f"{layer}/ may include only the standard library and {folders[0]}"
    listed = folders[0] if len(folders) == 1 else ", ".join(folders[:-1]) + " and " + folders[-1]
    return f"{layer}/ may include, of this tree, only {listed}"


def list_files(root):
    """The tree's files, relative to root, with '/' between folders."""
    def git(*args):
        return subprocess.run(["git", "-C", str(root), *args], check=True,
                              capture_output=True).stdout.decode()
    try:
        top = git("rev-parse", "--show-toplevel").strip()
    except (OSError, subprocess.CalledProcessError):
        top = None
    # Only the top of a work tree: a folder inside one (or ignored by it) is walked instead.
    if top and pathlib.Path(top).resolve() == root:
        listed = git("ls-files", "-z", "--cached", "--others", "--exclude-standard")
        # A file deleted but not yet committed is still listed: only what is there counts.
        return sorted({f for f in listed.split("\0") if f and (root / f).is_file()})
    files = []
    for folder in MAY_INCLUDE:
        for path in (root / folder).rglob("*"):
            if path.is_file():
                files.append(path.relative_to(root).as_posix())
    return sorted(files)


def resolve(source, quote, name, files):
    """What `#include` of name in source reaches, relative to the root ('..' when outside it)."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
        if beside in files:
            return beside
    return os.path.normpath(name)


def crossings(root):
    files = list_files(root)
    known = set(files)
    ours = {f.split("/", 1)[0] for f in files if "/" in f}
    if not ours & MAY_INCLUDE.keys():
        return None
    found = []
    for source in files:
        layer = source.split("/", 1)[0]
        if layer not in MAY_INCLUDE or not source.endswith(SOURCE_SUFFIXES):
            continue
        text = (root / source).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            target = resolve(source, quote, name, known)
            top = target.split("/", 1)[0] if "/" in target else None
            # In angle brackets, only a name that begins with a folder of ours is ours.
            if quote == "<" and top not in ours:
                continue
            if top not in MAY_INCLUDE[layer]:
                found.append(f"{source}:{number} includes {target}: {rule(layer)}")
    return found


def main(argv):
    if len(argv) > 2:
        print("usage: check_layers.py [ROOT]", file=sys.stderr)
        return 64
    root = pathlib.Path(argv[1] if len(argv) == 2 else pathlib.Path(__file__).parent.parent)
    if not root.is_dir():
        print(f"check_layers.py: {root} is not a folder", file=sys.stderr)
        return 66
    found = crossings(root.resolve())
    if found is None:
        print(f"check_layers.py: {root} holds no sources of the layers", file=sys.stderr)
        return 66
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
