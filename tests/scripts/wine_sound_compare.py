#!/usr/bin/env python3
"""wine_sound_compare.py REFERENCE.raw RECORDED.raw — compares sound recorded from a sound card
with what was sent to it, both 16-bit stereo PCM at 44100 Hz, in 20 ms blocks.

Each block of the reference that is not near silence is looked for in the recording, in order,
each after the one before (the recording starts at an unknown moment, so the first is looked
for anywhere). Prints the share found and fails below 98 %, or when a block is found twice (a
device that falls behind plays old sound again) or out of order.
"""
import sys

BLOCK = 882 * 4  # 20 ms of 16-bit stereo at 44100 Hz


def loud(block):
    return max(abs(int.from_bytes(block[i:i + 2], "little", signed=True)) for i in range(0, len(block), 64)) > 64


def main():
    ref = open(sys.argv[1], "rb").read()
    rec = open(sys.argv[2], "rb").read()
    blocks = [ref[i:i + BLOCK] for i in range(0, len(ref) - BLOCK + 1, BLOCK)]
    wanted = [(k, b) for k, b in enumerate(blocks) if loud(b)]
    if len(wanted) < 50:
        print(f"FAIL: only {len(wanted)} blocks of sound in the reference")
        return 1
    found, twice, at = 0, 0, None
    for k, b in wanted:
        start = 0 if at is None else at
        # Sound plays on: the next block is near where the last one ended, not seconds later.
        end = len(rec) if at is None else min(len(rec), at + 50 * BLOCK)
        q = rec.find(b, start, end + BLOCK)
        while q >= 0 and q % 4:
            q = rec.find(b, q + 1, end + BLOCK)
        if q < 0:
            continue
        found += 1
        # The same block again later: the device played it twice.
        again = rec.find(b, q + BLOCK)
        while again >= 0 and again % 4:
            again = rec.find(b, again + 1)
        if again >= 0:
            twice += 1
        at = q + BLOCK
    share = 100.0 * found / len(wanted)
    print(f"{found} of {len(wanted)} blocks of 20 ms found in order ({share:.1f} %), {twice} played twice")
    if share < 98.0 or twice:
        print("FAIL: the recording is not the sound that was played")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
