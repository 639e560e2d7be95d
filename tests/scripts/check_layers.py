#!/usr/bin/env python3
"""check_layers.py SOURCE_DIR — fails when a folder includes a folder it may not use.

The layers, each a library, depend only downwards:
    resources <- platform <- {render, assets, music} <- show <- scenes <- shell
Tools use music, assets and resources (and the platform's wave devices, to play: the null
device in the core, SDL's beside its backend); tests, benchmarks and fuzz targets sit on top
and may use anything. Inside platform/, only the
backends' own folders know their backend: the platform core never includes them.
Prints one line per offending #include and exits 1 when there is any.
"""
import os
import re
import sys

# What each folder may include besides itself.
MAY_USE = {
    "resources": set(),
    "platform": {"resources"},
    "platform/headless": {"platform", "resources"},
    "platform/sdl": {"platform", "resources"},
    "platform/web": {"platform", "resources"},
    "render": {"platform", "resources"},
    "assets": {"platform", "resources"},
    "music": {"platform", "resources"},
    "show": {"render", "assets", "music", "platform", "resources"},
    "scenes": {"show", "render", "assets", "platform", "resources"},
    "shell": {"scenes", "show", "render", "assets", "music", "platform", "platform/headless",
              "platform/sdl", "platform/web", "resources"},
    "tools": {"music", "assets", "resources", "platform", "platform/sdl"},
}
# Folders above every layer: no layer may include from them.
ABOVE = {"tests", "bench", "fuzz", "web"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer a source-relative path belongs to, or None for files above all layers."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2 and parts[1] in ("headless", "sdl", "web"):
        return "platform/" + parts[1]
    return parts[0] if parts[0] in MAY_USE else None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    found = []
    for layer in sorted(MAY_USE):
        top = os.path.join(root, layer)
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                if layer_of(path) != layer:
                    continue  # a backend's folder is checked as its own layer
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = layer_of(m.group(1))
                        if target is None:
                            top = m.group(1).split("/")[0]
                            if top not in ABOVE:
                                continue  # a header of the same folder, named without its folder
                            target = top
                        elif target == layer or target in MAY_USE[layer]:
                            continue
                        found.append(f"{path}:{number}: {layer} includes {m.group(1)} ({target} is not below it)")
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the order of the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
