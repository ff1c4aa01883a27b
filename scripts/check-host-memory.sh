#!/usr/bin/env bash
# orvane-host streams: processing a long file must take no more memory than a short one. Generates ten
# minutes of stereo audio, processes it through the built VST3 bundle under GNU time (Debian package `time`)
# and fails when the peak resident memory reaches the limit. The output must be as long as the input.
# Usage: scripts/check-host-memory.sh [BUILD-DIR]   (default build). Exit 0 only when both hold.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
host="$build/orvane-host"
bundle="$build/Orvane.vst3"
limit_kb=$((64 * 1024))
seconds=600

if [ ! -x /usr/bin/time ]; then
  echo "check-host-memory: /usr/bin/time not found (apt-get install -y time)" >&2
  exit 2
fi
if [ ! -x "$host" ] || [ ! -d "$bundle" ]; then
  echo "check-host-memory: $host or $bundle is missing; build first" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

"$host" generate "$work/long.wav" --seconds "$seconds" --rate 48000
/usr/bin/time -f "%M" -o "$work/peak_kb" "$host" process "$bundle" "$work/long.wav" "$work/limited.wav" \
  --set threshold=-6
peak_kb=$(tail -n 1 "$work/peak_kb")
echo "check-host-memory: $seconds s of stereo audio processed with a peak resident memory of $((peak_kb / 1024)) MB" \
  "(limit $((limit_kb / 1024)) MB)"

# Same size: the same length, since both are 32-bit float stereo WAV files with the same header.
if [ "$(stat -c %s "$work/long.wav")" != "$(stat -c %s "$work/limited.wav")" ]; then
  echo "check-host-memory: the output is not as long as the input" >&2
  exit 1
fi
if [ "$peak_kb" -ge "$limit_kb" ]; then
  echo "check-host-memory: orvane-host needed ${peak_kb} kB, more than ${limit_kb} kB" >&2
  exit 1
fi
