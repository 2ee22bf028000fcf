#!/usr/bin/env python3
"""Fails when an #include runs up the layers of the code.

Lowest first: engine < frame < characters < minigames < shell < app. services and content sit
beside shell: services stand on engine and frame, content on engine, frame and characters, and
neither reaches into minigames, shell or the other. Inside minigames a kind's folder
(minigames/<group>/<kind>/) keeps to itself, but for the shared pieces of its group and
minigames/kinds.{h,cpp}, which call each kind's register.h.

    tools/check_layers.py [ROOT]      # ROOT: the repository (default: this script's parent's parent)
    tools/check_layers.py --self-test
"""
import os
import re
import sys
import tempfile

CODE_DIRS = ["engine", "frame", "characters", "minigames", "services", "content", "shell", "app"]
SOURCE_ENDINGS = (".h", ".cpp")

# What each layer may include besides itself.
ALLOWED = {
    "engine": set(),
    "frame": {"engine"},
    "characters": {"engine", "frame"},
    "minigames": {"engine", "frame", "characters"},
    "services": {"engine", "frame"},
    "content": {"engine", "frame", "characters"},
    "shell": {"engine", "frame", "characters", "minigames", "services", "content"},
    "app": {"engine", "frame", "characters", "minigames", "services", "content", "shell"},
}

# Folders of pieces shared by several kinds, and the folder whose kinds may use them.
SHARED_PIECES = {"minigames/course/doll": "minigames/course", "minigames/skill/duel": "minigames/skill"}

# Files of minigames/ itself that may include every kind's registration header.
KIND_LISTS = {"minigames/kinds.h", "minigames/kinds.cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def LayerOf(rel):
    return rel.split("/", 1)[0]


def KindOf(rel):
    """minigames/<group>/<kind> for a file inside a kind's folder, else None."""
    parts = rel.split("/")
    return "/".join(parts[:3]) if len(parts) >= 4 and parts[0] == "minigames" else None


def Resolve(root, rel, include):
    """The included file relative to root, searched as the compiler does: beside the including
    file, then from the repository root, then from engine/. None for a header outside the code
    (a library's, written with quotes)."""
    for base in (os.path.dirname(rel), "", "engine"):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    # A header not written yet still says where it points.
    first = include.split("/", 1)[0]
    if first in CODE_DIRS:
        return include
    if os.path.isdir(os.path.join(root, "engine", first)):
        return "engine/" + include
    return None


def Arrow(source, target):
    """The offending arrow "from -> to", or None when source may include target."""
    fromLayer, toLayer = LayerOf(source), LayerOf(target)
    if fromLayer != toLayer:
        return None if toLayer in ALLOWED.get(fromLayer, set()) else f"{fromLayer} -> {toLayer}"
    if fromLayer != "minigames":
        return None
    targetKind = KindOf(target)
    if targetKind is None:
        return None
    sourceKind = KindOf(source)
    if sourceKind == targetKind:
        return None
    if source in KIND_LISTS and target == targetKind + "/register.h":
        return None
    for shared, users in SHARED_PIECES.items():
        if targetKind == shared and sourceKind and sourceKind.startswith(users + "/"):
            return None
    return f"{sourceKind or source} -> {targetKind}"


def Violations(root):
    found = []
    for top in CODE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = Resolve(root, rel, m.group(1))
                        arrow = target and Arrow(rel, target)
                        if arrow:
                            found.append(f'{rel}:{number}: {arrow}: #include "{m.group(1)}"')
    return found


def SelfTest():
    # (file, its include, whether the check must refuse it)
    cases = [
        ("engine/core/a.h", "frame/stage.h", True),
        ("engine/core/b.cpp", "core/a.h", False),
        ("frame/stage.h", "core/a.h", False),
        ("frame/c.cpp", "shell/app.h", True),
        ("services/ads.cpp", "content/looks.h", True),
        ("content/looks.cpp", "characters/guard.h", False),
        ("shell/app.h", "services/ads.h", False),
        ("minigames/course/red_light/r.cpp", "minigames/course/doll/doll.h", False),
        ("minigames/course/red_light/s.cpp", "minigames/skill/tug/tug.h", True),
        ("minigames/skill/tug/t.cpp", "minigames/course/doll/doll.h", True),
        ("minigames/kinds.cpp", "minigames/skill/tug/register.h", False),
        ("minigames/kinds.h", "minigames/skill/tug/tug.h", True),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        headers = {"frame/stage.h", "engine/core/a.h", "shell/app.h", "services/ads.h", "content/looks.h",
                   "characters/guard.h", "minigames/course/doll/doll.h", "minigames/skill/tug/tug.h",
                   "minigames/skill/tug/register.h"}
        for rel in headers | {c[0] for c in cases}:
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            open(os.path.join(root, rel), "w").close()
        for rel, include, _ in cases:
            with open(os.path.join(root, rel), "a") as f:
                f.write(f'#include <vector>\n#include "{include}"\n')
        reported = Violations(root)
        for rel, include, bad in cases:
            hit = any(v.startswith(rel + ":") and f'"{include}"' in v for v in reported)
            if hit != bad:
                failures.append(f"{rel} including {include}: {'missed' if bad else 'refused wrongly'}")
    for f in failures:
        print("self-test:", f)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return SelfTest()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = Violations(root)
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) run up the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
