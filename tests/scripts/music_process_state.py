#!/usr/bin/env python3
"""The player keeps its state in its contexts. The only writable data of the music library are
the default context's pointer and the mix kernel choice (with the processor fact it rests on);
anything else that nm finds there is process state a second context would share.

usage: music_process_state.py NM LIBRARY"""
import subprocess
import sys

ALLOWED = {
    ("mix_kernels.cpp.o", "(anonymous namespace)::InUse"),
    ("mix_kernels.cpp.o", "(anonymous namespace)::HasAvx2"),
    ("sound.cpp.o", "SoundPlayer()::player"),
}

nm, library = sys.argv[1], sys.argv[2]
out = subprocess.run([nm, "-C", "-A", library], check=True, capture_output=True, text=True).stdout
found, unexpected = [], []
for line in out.splitlines():
    # libvexel_music.a:sound.cpp.o:0000000000000008 b SoundPlayer()::player
    head, _, rest = line.partition(" ")
    kind, _, name = rest.partition(" ")
    if kind not in ("b", "B", "d", "D") or not name:
        continue
    # Compiler and tool bookkeeping (exception tables, sanitizer and coverage data) is not ours.
    # (UndefinedBehaviorSanitizer's function checks put type information among the writable data.)
    if name.startswith(("__", ".L", "DW.ref", "guard variable", "typeinfo for ", "typeinfo name for ", "vtable for ")):
        continue
    obj = head.rstrip(":").split(":")[-2] if head.count(":") >= 2 else head
    found.append((obj, name))
    if (obj, name) not in ALLOWED:
        unexpected.append(f"{obj}: {name}")

for obj, name in sorted(found):
    print(f"writable: {obj}: {name}")
if unexpected:
    print("process state outside the player context:\n  " + "\n  ".join(unexpected))
    sys.exit(1)
print("the music library keeps no other process state")
