#!/usr/bin/env python3
"""Fails when a file of src/ includes a header from a layer above its own, or when a file of
src/core names what core must reach only through the interfaces it is handed.

The layers, lowest first. A file may include headers of its own folder and of any folder on a
lower line; folders on the same line know nothing of each other.

  src/core (platform-neutral: no system call, no environment, no GLib/GTK/WebKit)
    base                       values and helpers every layer uses (and the generated build_info.h)
    platform                   the interfaces core is run through, and what is built only on them
    ui                         the declarative view tree screens return
    stores                     the native store, AI keys, subjects, the access password
    themes, update, reminders  theme packs and the chrome theme; hot updates and documents;
                               reminders
    board                      the page's bridge and its host, which hears updates and themes
    settings                   the settings screens
    app                        the app's own model: start-up, root screen, notices
  src/posix                    the POSIX backends of core's interfaces; includes core
  src/gtk                      the GTK backends, the renderer and main(); includes everything

For the layers only `#include "..."` lines count. Core may use the standard library and its
pure libraries (OpenSSL, ICU, uriparser, nlohmann), but never names what FORBIDDEN_IN_CORE lists:
the environment, the system's headers, threads of its own or a process-wide instance. Those reach
core as values or interfaces from main (src/gtk) and the backends (src/posix). Run from anywhere;
exits 1 and names file:line and the rule for each fault.
"""

import pathlib
import re
import sys

CORE_LEVELS = [
    ["base"],
    ["platform"],
    ["ui"],
    ["stores"],
    ["themes", "update", "reminders"],
    ["board"],
    ["settings"],
    ["app"],
]
LIBRARIES = ["core", "posix", "publishing", "gtk"]  # each may include the ones before it

# Known wrong includes, each with the reason it is still there. None now: add one only with
# its reason, and take it out with the include (an entry that matches nothing fails the check).
ALLOWED = set()

# What a file of src/core may never name: kind -> (why, pattern). A match in a `//` comment
# does not count.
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

# Written by CMake into the build directory: (library, core folder or None) of each.
GENERATED = {"build_info.h": ("core", "base"), "build_paths.h": ("posix", None)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

level_of = {folder: level for level, folders in enumerate(CORE_LEVELS) for folder in folders}


def layer_of_file(relative):
    """(library, core folder or None) of a file below src/."""
    parts = relative.parts
    if parts[1] == "core":
        return "core", parts[2] if len(parts) > 3 else "base"
    return parts[1], None


def layer_of_include(name):
    """(library, core folder or None) of an include as written, or None when unknown."""
    if name in GENERATED:
        return GENERATED[name]
    top = name.split("/", 1)[0]
    if top in level_of:
        return "core", top
    if top in ("posix", "publishing", "gtk"):
        return top, None
    return None


def describe(library, folder):
    return f"core/{folder}" if library == "core" else library


def fault(own, target):
    """Why own may not include target, or None when it may."""
    (own_lib, own_folder), (target_lib, target_folder) = own, target
    if own_lib != target_lib:
        if LIBRARIES.index(target_lib) > LIBRARIES.index(own_lib):
            return "a library above"
        return None
    if own_lib != "core" or own_folder == target_folder:
        return None
    own_level, target_level = level_of[own_folder], level_of[target_folder]
    if target_level > own_level:
        return "a layer above"
    if target_level == own_level:
        return "a folder on the same level"
    return None


def forbidden_names(relative, lines, seen):
    """file:line messages for what a file of src/core may not name."""
    faults = []
    for number, line in enumerate(lines, 1):
        code = COMMENT.sub("", line)
        for kind, (why, pattern) in FORBIDDEN_IN_CORE.items():
            if not pattern.search(code):
                continue
            if (str(relative), kind) in ALLOWED_IN_CORE:
                seen.add((str(relative), kind))
                continue
            faults.append(f"{relative}:{number}: core may not name this ({kind}: {why}): {line.strip()}")
    return faults


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    faults, unknown, seen, seen_in_core = [], [], set(), set()
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root)
        own = layer_of_file(relative)
        if own[0] == "core" and own[1] not in level_of:
            unknown.append(f"{relative}: folder core/{own[1]} is in no layer; add it to CORE_LEVELS")
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        if own[0] == "core":
            faults += forbidden_names(relative, lines, seen_in_core)
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            target = layer_of_include(name)
            if target is None:
                unknown.append(f"{relative}:{number}: includes \"{name}\", which belongs to no layer")
                continue
            reason = fault(own, target)
            if not reason:
                continue
            if (str(relative), name) in ALLOWED:
                seen.add((str(relative), name))
                continue
            faults.append(f"{relative}:{number}: {describe(*own)} includes {describe(*target)} "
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
