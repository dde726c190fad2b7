#!/usr/bin/env bash
# The test command as the next engineer meets it: scripts/test on a fresh clone of this
# repository's HEAD, then again after one file of src/db changed. Prints the wall and
# CPU time of each. The machine's compiler cache is used as it is: `ccache -C` first
# gives the figure of a machine that never built Thesaro ME.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/clone"

run() {
  local TIMEFORMAT="$1: %R s wall, %U s user + %S s system"
  if ! { time "$work/clone/scripts/test" >"$work/log" 2>&1; } 2>&1; then
    tail -40 "$work/log"
    exit 1
  fi
}

run "fresh clone"
touch "$work/clone/src/db/notes.cpp"
run "after changing src/db/notes.cpp"
