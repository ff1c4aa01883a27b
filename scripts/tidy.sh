#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy on every C++ source of ours that the clang build compiles, or on
# the files given. Uses build-clang/'s compile commands and configures build-clang/ when it is missing. Fails on
# any finding. TIDY_JOBS sets the parallel runs (default 2: the checks are slow and the machine may be shared).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build-clang/compile_commands.json ]; then
  CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Generated sources (the embedded resources) need to exist before they can be checked.
cmake --build build-clang --target orvane_resources >/dev/null

if [ "$#" -gt 0 ]; then
  exec clang-tidy -p build-clang --quiet "$@"
fi
# Every source of ours in the compile database: the build folders' generated files are left out.
exec run-clang-tidy -p build-clang -quiet -j "${TIDY_JOBS:-2}" \
  "^$PWD/(bench|controls|dsp|editor|framework|plugin|resources|tests|tools|vst2)/"
