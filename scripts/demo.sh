#!/usr/bin/env bash
# The plug-in's main job, end to end: makes a few seconds of a loud stereo test signal, limits it through
# the built VST3 bundle with orvane-host (as a host would load it) and prints the peak levels and latency.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ORVANE_BUILD_DIR:-build}
host="$build/orvane-host"
bundle="$build/Orvane.vst3"
for needed in "$host" "$bundle/Contents/x86_64-linux/Orvane.so"; do
  if [ ! -e "$needed" ]; then
    echo "demo: $needed is missing; build first (cmake --build $build)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$host" generate "$work/loud.wav" --seconds 4 --rate 48000
echo "Orvane demo: 4 s of a loud stereo signal through $bundle"
"$host" process "$bundle" "$work/loud.wav" "$work/limited.wav" "$@"
