#!/usr/bin/env python3
"""The layering check: the real tree passes, and each kind of broken include in a small tree fails
with a line that names the file and the rule."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")

LAYERS = "# Arch\n\n```layers\ncommon\ncore\nplayer\ncamera\n```\n"

CASES = [
    # (name, {path: text}, expected exit, expected fragment)
    ("a clean tree passes", {
        "src/platform/engine/Engine.h": '#include "platform/math/Math.h"\n',
        "src/platform/math/Math.h": "",
        "src/platform/input/Input.h": '#include "platform/engine/Engine.h"\n',
        "src/player/Hero.h": '#include "core/Hub.h"\n#include "common/Keys.h"\n#include "platform/input/Input.h"\n',
        "src/core/Hub.h": '#include "common/Keys.h"\n',
        "src/common/Keys.h": "",
        "src/app/run/Main.cpp": '#include "camera/Cam.h"\n',
        "src/camera/Cam.h": '#include "player/Hero.h"\n',
    }, 0, ""),
    ("the platform includes game code", {
        "src/platform/engine/Engine.h": '#include "core/Hub.h"\n',
        "src/core/Hub.h": "",
    }, 1, "src/platform/engine/Engine.h:1: includes core/Hub.h: the platform never includes game code"),
    ("platform folders in a cycle", {
        "src/platform/engine/Engine.cpp": '#include "platform/input/Input.h"\n',
        "src/platform/input/Input.h": '#include "platform/engine/Log.h"\n',
        "src/platform/engine/Log.h": "",
    }, 1, "platform/engine and platform/input include each other through a cycle"),
    ("a lower game folder includes a higher one", {
        "src/core/Hub.cpp": '\n#include "player/Hero.h"\n',
        "src/player/Hero.h": "",
    }, 1, "src/core/Hub.cpp:2: includes player/Hero.h: core may not include player"),
    ("two folders of one row", {
        "src/core/Hub.cpp": '#include "common/Keys.h"\n',
        "src/common/Keys.h": '#include "core/Hub.h"\n',
        "src/core/Hub.h": "",
    }, 1, "common may not include core"),
    ("a folder missing from the table", {
        "src/menus/Menu.cpp": '#include "core/Hub.h"\n',
        "src/core/Hub.h": "",
    }, 1, "folder menus is not in the layers table"),
    ("the game includes the app", {
        "src/core/Hub.cpp": '#include "app/run/Window.h"\n',
        "src/app/run/Window.h": "",
    }, 1, "nothing outside src/app may include the app"),
]


def run(root):
    return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)


def main():
    failures = 0
    real = run(ROOT)
    if real.returncode != 0:
        print("the real tree breaks its own layering:\n" + real.stdout)
        failures += 1
    for name, files, code, fragment in CASES:
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "docs"))
            with open(os.path.join(tree, "docs", "architecture.md"), "w") as f:
                f.write(LAYERS)
            for path, text in files.items():
                full = os.path.join(tree, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            result = run(tree)
            if result.returncode != code or fragment not in result.stdout:
                print(f"{name}: exit {result.returncode} (want {code}), output:\n{result.stdout}{result.stderr}")
                failures += 1
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} layering cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
