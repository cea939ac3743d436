#!/usr/bin/env python3
# The anchor of the keyboard-search bench: the same keystrokes answered by a plain scan of the
# same list (code prefix or substring, initials and name substring), at most 20 hits each.
# Usage: anchor_scan.py <list file> <keystroke file>; prints nanoseconds per keystroke.
import sys
import time


def main():
    rows = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            code, initials, name = line.rstrip("\n").split("\t")
            rows.append((code, initials.split(" "), name))
    with open(sys.argv[2], encoding="utf-8") as f:
        keys = [line.rstrip("\n") for line in f]
    best = None
    for _ in range(3):
        start = time.perf_counter_ns()
        for q in keys:
            hits = []
            for code, initials, name in rows:
                if code.startswith(q) or q in code or any(q in i for i in initials) or q in name:
                    hits.append(code)
            hits = hits[:20]
        took = (time.perf_counter_ns() - start) / len(keys)
        best = took if best is None else min(best, took)
    print(int(best))


if __name__ == "__main__":
    main()
