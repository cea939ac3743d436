#!/usr/bin/env bash
# scripts/ci-main-configure on a planted one-file project: whatever compiler the tree was first
# configured with, CI's configure leaves it with CI's compiler and flags, and a plain configure
# after it (./test's) keeps both. Each case is the compiler of a first plain configure ("none":
# no tree yet).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
cat >"$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(planted C CXX)
CMAKE
cat >"$work/options" <<'OPTIONS'
# CI's planted options.
-DCMAKE_C_COMPILER=clang
-DCMAKE_CXX_COMPILER=clang++
-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG
OPTIONS
export QRVL_MAIN_OPTIONS=$work/options QRVL_MAIN_SOURCE=$work/src
failures=0
check() {
  local what=$1 build=$2 compiler flags
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELWITHDEBINFO:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ "$(basename "$compiler")" != clang++ ] || [ "$flags" != "-O2 -g1 -DNDEBUG" ]; then
    echo "FAIL first $first, $what: compiler '$compiler', flags '$flags'"
    failures=$((failures + 1))
  fi
}
for first in none g++ clang++; do
  build=$work/build-$first
  if [ "$first" != none ]; then
    CXX=$first cmake -S "$work/src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 2>&1
  fi
  "$top/scripts/ci-main-configure" "$build" 2>/dev/null
  check "after CI's configure" "$build"
  cmake -S "$work/src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 2>&1
  check "after a plain configure" "$build"
done
[ "$failures" -eq 0 ]
