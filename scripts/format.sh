#!/usr/bin/env bash
# Formats every tracked C++ file with the tree's .clang-format. With --check, changes nothing and fails when
# any file differs from its formatted form (CI runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
if [ "${1:-}" = "--check" ]; then
  mode=(--dry-run -Werror)
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format "${mode[@]}"
