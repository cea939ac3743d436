#!/usr/bin/env bash
# scripts/compile-weight on a planted tree: one unit whose header is a sparse 3 GB file, so that
# its dependency list reads past 2^31 bytes without using the disk. Each case is the figure
# committed for the tree and whether the check must pass.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo 'int main() { return 0; }' >unit.c
truncate -s 3000000000 big.h
# The "compiler" writes the dependency list a real one would and nothing else.
cat >build.ninja <<'NINJA'
rule cc
  command = printf '%s: %s big.h\n' $out $in >$out.d && touch $out && : -o $out -c $in
  depfile = $out.d
  deps = gcc
build unit.o: cc unit.c
build all: phony unit.o
NINJA
ninja -C "$work" all >/dev/null
failures=0
# figure committed (units bytes) | expected
while read -r units bytes expect; do
  printf 'tree %s %s\n' "$units" "$bytes" >table
  if QRVL_WEIGHT_TABLE=$work/table "$top/scripts/compile-weight" "$work" all tree >out 2>&1; then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$expect" ]; then
    echo "committed $units units, $bytes bytes: expected $expect, got $got"
    cat out
    failures=$((failures + 1))
  fi
done <<'CASES'
1 2000000000 fail
1 2400000000 pass
1 3000000000 pass
2 1000000000 fail
CASES
# The printed figure is the tree's whole weight.
printed=$(QRVL_WEIGHT_TABLE=$work/table "$top/scripts/compile-weight" "$work" all tree --print)
want="tree 1 $((3000000000 + $(stat -c %s unit.c)))"
if [ "$printed" != "$want" ]; then
  echo "printed '$printed', expected '$want'"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
