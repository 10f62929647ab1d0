#!/usr/bin/env python3
"""Fails when a file of src/ includes a header from a layer above its own, or when a file of
src/core or src/publishing names what they must reach only through the interfaces they are
handed.

The libraries below src/, and the layers of each folder that is cut into folders (LEVELS), lowest
first. A file may include headers of its own folder and of any folder on a lower line; folders on
the same line know nothing of each other. A library's own files (gtk's main.cpp) stand above its
folders; a folder that is cut into folders holds no file of its own.

  src/core (platform-neutral: no system call, no environment, no GLib/GTK/WebKit)
    base                       values and helpers every layer uses (and the generated build_info.h)
    platform                   the interfaces core is run through, and what is built only on them
    ui                         the declarative view tree screens return
    stores                     the native store, AI keys, subjects, the access password
    themes, update, reminders  theme packs and the chrome theme; hot updates and documents;
                               reminders
      themes:  pack, builtin        a pack (value, codec, signature); the built-in base themes
               library, colour      the imported packs on disk; the chrome's colour from a pack
               bridge, screens      the URL + clipboard bridge; the gallery's screens
    board                      the page's bridge and its host, which hears updates and themes
    settings                   the settings screens
    app                        the app's own model: start-up, root screen, notices
  src/posix                    the POSIX backends of core's interfaces; includes core
  src/gtk                      the GTK side and main(); includes core and posix
    render                     the screen renderer
    backends                   core's interfaces on GTK, GLib, libsoup, libsecret, WebKit
    windows                    the application and its windows, which put it all on the screen
  src/publishing               the issuing side of theme packs and the update server's tree, for
                               the tools and tests; includes core. The app does not link it, so
                               nothing of core, posix or gtk may include it.

For the layers only `#include "..."` lines count. Core may use the standard library and its
pure libraries (OpenSSL, ICU, uriparser, nlohmann), but never names what FORBIDDEN_IN_CORE lists:
the environment, the system's headers, threads of its own or a process-wide instance. Those reach
core as values or interfaces from main (src/gtk) and the backends (src/posix). Publishing runs on
core's interfaces too (its tools hand it the POSIX backends) and keeps the same list. Run from
anywhere; exits 1 and names file:line and the rule for each fault.
"""

import pathlib
import re
import sys

LEVELS = {
    "core": [
        ["base"],
        ["platform"],
        ["ui"],
        ["stores"],
        ["themes", "update", "reminders"],
        ["board"],
        ["settings"],
        ["app"],
    ],
    "core/themes": [
        ["pack", "builtin"],
        ["library", "colour"],
        ["bridge", "screens"],
    ],
    "gtk": [
        ["render"],
        ["backends"],
        ["windows"],
    ],
}
# The libraries and the others each may include.
MAY_INCLUDE = {"core": [], "posix": ["core"], "gtk": ["core", "posix"], "publishing": ["core"]}
# The libraries whose files may never name what FORBIDDEN_IN_CORE lists.
PLATFORM_NEUTRAL = ["core", "publishing"]

# Known wrong includes, each with the reason it is still there. None now: add one only with
# its reason, and take it out with the include (an entry that matches nothing fails the check).
ALLOWED = set()

# What a file of src/core or src/publishing may never name: kind -> (why, pattern). A match in a
# `//` comment does not count.
FORBIDDEN_IN_CORE = {
    "environment": (
        "main reads the environment once and hands on values",
        re.compile(r"\b(getenv|secure_getenv|setenv|unsetenv|putenv|clearenv|environ)\b")),
    "system header": (
        "system calls belong to src/posix, behind core's interfaces",
        re.compile(r"^\s*#\s*include\s*<(unistd\.h|fcntl\.h|dirent\.h|pthread\.h|signal\.h|csignal|poll\.h"
                   r"|dlfcn\.h|spawn\.h|pwd\.h|grp\.h|sched\.h|semaphore\.h|termios\.h|syslog\.h"
                   r"|netdb\.h|ifaddrs\.h|sys/[^>]*|netinet/[^>]*|arpa/[^>]*|linux/[^>]*"
                   r"|glib[^>]*|gio/[^>]*|gtk/[^>]*|gdk/[^>]*|adwaita\.h|webkit/[^>]*|libsoup/[^>]*"
                   r"|libsecret/[^>]*)>")),
    "thread": (
        "core's work off the main thread goes through the Worker it is handed",
        re.compile(r"\bstd::(thread|jthread|async)\b|^\s*#\s*include\s*<(thread|future)>")),
    "process-wide instance": (
        "everything is handed what it uses by the composition that made it",
        re.compile(r"::\s*shared\s*\(|\bdefaultCenter\s*\(")),
}

# Known (file, kind) of FORBIDDEN_IN_CORE, each with the reason it is still there. None now: like
# ALLOWED, an entry that matches nothing fails the check.
ALLOWED_IN_CORE = set()
COMMENT = re.compile(r"//.*$")

# Written by CMake into the build directory: the place (library and folders) of each.
GENERATED = {"build_info.h": ("core", "base"), "build_paths.h": ("posix",)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

level_of = {prefix: {folder: level for level, folders in enumerate(levels) for folder in folders}
            for prefix, levels in LEVELS.items()}


def place_of_file(relative):
    """The place of a file below src/: its library and folders, ("core", "themes", "pack")."""
    return tuple(relative.parts[1:-1])


def place_of_include(name):
    """The place of an include as written (core's from src/core, the others' from src), or None
    when it names no library."""
    if name in GENERATED:
        return GENERATED[name]
    folders = tuple(name.split("/")[:-1])
    if folders and folders[0] in level_of["core"]:
        return ("core",) + folders
    if folders and folders[0] in MAY_INCLUDE:
        return folders
    return None


def unknown_folder(place):
    """Why a place names a folder that is in no layer, or None when each of its folders is."""
    if place[0] not in MAY_INCLUDE:
        return f"library {place[0]} is none of MAY_INCLUDE"
    for depth in range(1, len(place)):
        prefix = "/".join(place[:depth])
        if prefix in level_of and place[depth] not in level_of[prefix]:
            return f"folder {'/'.join(place[:depth + 1])} is in no layer; add it to LEVELS[\"{prefix}\"]"
    if len(place) > 1 and "/".join(place) in level_of:
        return f"{'/'.join(place)} is cut into folders; the file belongs in one of them"
    return None


def describe(place):
    return "/".join(place)


def fault(own, target):
    """Why own may not include target, or None when it may."""
    if own[0] != target[0]:
        if target[0] in MAY_INCLUDE[own[0]]:
            return None
        if target[0] == "publishing":
            return "the tools' library, which the app does not link"
        if own[0] == "publishing":
            return "a library it does not build on"
        return "a library above"
    depth = 0
    while depth < min(len(own), len(target)) and own[depth] == target[depth]:
        depth += 1
    prefix = "/".join(own[:depth])
    if prefix not in level_of or depth == len(own):
        # Within a folder that is not cut into layers, or from a library's own files down.
        return None
    if depth == len(target):
        return f"the own files of {prefix}, which stand above its folders"
    own_level, target_level = level_of[prefix][own[depth]], level_of[prefix][target[depth]]
    if target_level > own_level:
        return "a layer above"
    if target_level == own_level:
        return "a folder on the same level"
    return None


def forbidden_names(relative, lines, seen):
    """file:line messages for what a file of src/core or src/publishing may not name."""
    faults = []
    for number, line in enumerate(lines, 1):
        code = COMMENT.sub("", line)
        for kind, (why, pattern) in FORBIDDEN_IN_CORE.items():
            if not pattern.search(code):
                continue
            if (str(relative), kind) in ALLOWED_IN_CORE:
                seen.add((str(relative), kind))
                continue
            faults.append(f"{relative}:{number}: {relative.parts[1]} may not name this ({kind}: {why}): "
                          f"{line.strip()}")
    return faults


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    faults, unknown, seen, seen_in_core = [], [], set(), set()
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root)
        own = place_of_file(relative)
        problem = unknown_folder(own)
        if problem:
            unknown.append(f"{relative}: {problem}")
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        if own[0] in PLATFORM_NEUTRAL:
            faults += forbidden_names(relative, lines, seen_in_core)
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            target = place_of_include(name)
            if target is None or unknown_folder(target):
                unknown.append(f"{relative}:{number}: includes \"{name}\", which belongs to no layer")
                continue
            reason = fault(own, target)
            if not reason:
                continue
            if (str(relative), name) in ALLOWED:
                seen.add((str(relative), name))
                continue
            faults.append(f"{relative}:{number}: {describe(own)} includes {describe(target)} "
                          f"(\"{name}\"), {reason}")
    stale = [f"{file}: no longer includes \"{name}\" from above; delete its entry in ALLOWED"
             for file, name in sorted(ALLOWED - seen)]
    stale += [f"{file}: no longer names this ({kind}); delete its entry in ALLOWED_IN_CORE"
              for file, kind in sorted(ALLOWED_IN_CORE - seen_in_core)]
    for message in unknown + faults + stale:
        print(message, file=sys.stderr)
    if unknown or faults or stale:
        print("check-layers: the lines above break the layer order or the list of what core may "
              "never name, both at the top of tools/check-layers.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
