#!/usr/bin/env bash
# clang-tidy (the tree's .clang-tidy) on the C++ files a change touches, for CI: the whole tree is too slow
# there (scripts/tidy.sh). Checks the changed sources the clang build compiles, and for each changed header the
# sources that include it (findings in our headers are reported through them). Fails on any finding.
# Usage: scripts/tidy-changed.sh BUILD_DIR [BASE]
#   BUILD_DIR  a configured and built clang tree (its compile_commands.json and generated sources are used)
#   BASE       the commit to compare HEAD with. Default: HEAD's first parent, which for a merge into main is
#              the previous main (so the whole merged branch is checked) and otherwise the commit before.
# TIDY_JOBS sets the parallel runs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: scripts/tidy-changed.sh BUILD_DIR [BASE]}
base=${2:-HEAD^1}
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "tidy-changed: no $database; configure and build the clang tree first" >&2
  exit 2
fi
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "tidy-changed: no commit '$base' to compare with (a shallow clone?); fetch the full history" >&2
  exit 2
fi

# The sources the clang build compiles, as paths relative to the tree.
mapfile -t compiled < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" | sed "s|^$PWD/||" | sort -u)
is_compiled() {
  local file
  for file in "${compiled[@]}"; do
    [ "$file" = "$1" ] && return 0
  done
  return 1
}

mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp' '*.h')
files=()
headers=()
for file in "${changed[@]}"; do
  case "$file" in
  *.cpp) is_compiled "$file" && files+=("$file") ;;
  *.h) headers+=("$file") ;;
  esac
done
# Every source that includes a changed header, directly or through other headers (includes are written from
# the tree's root: "dsp/gain.h").
seen=" ${headers[*]} "
while [ "${#headers[@]}" -gt 0 ]; do
  header=${headers[0]}
  headers=("${headers[@]:1}")
  while IFS= read -r includer; do
    case "$includer" in
    *.cpp) is_compiled "$includer" && files+=("$includer") ;;
    *.h)
      if [[ "$seen" != *" $includer "* ]]; then
        seen+="$includer "
        headers+=("$includer")
      fi
      ;;
    esac
  done < <(git grep -lF "#include \"$header\"" -- '*.cpp' '*.h' || true)
done

if [ "${#files[@]}" -eq 0 ]; then
  echo "tidy-changed: no C++ file the clang build compiles changed since $(git rev-parse --short "$base")"
  exit 0
fi
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
echo "tidy-changed: ${#files[@]} files changed since $(git rev-parse --short "$base") or include a changed header"
printf '  %s\n' "${files[@]}"
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "${TIDY_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet
echo "tidy-changed: no findings"
