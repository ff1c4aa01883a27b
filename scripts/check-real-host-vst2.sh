#!/usr/bin/env bash
# Checks that a real host accepts the VST2 plug-in: Ardour's VST2 scanner (Debian package `ardour`) must load
# it and print "Found Plugin: '....' Orvane", and its cache entry must show the unique ID 'Orvn', 2 inputs,
# 2 outputs and processReplacing. The scanner's exit status says nothing, so only its output and cache count.
# The scanner prints the ID's four bytes in memory order: 'Orvn' (0x4F72766E, first character in the most
# significant byte, as IDs are written) shows as 'nvrO' on this little-endian machine.
# Usage: scripts/check-real-host-vst2.sh [PLUGIN]   (default build/vst2/Orvane.so). Exit 0 only when all hold.
set -euo pipefail
cd "$(dirname "$0")/.."

plugin=${1:-build/vst2/Orvane.so}
scanner_dir=/usr/lib/ardour7
scanner="$scanner_dir/ardour-vst-scanner"

if [ ! -x "$scanner" ]; then
  echo "check-real-host-vst2: $scanner not found (apt-get install -y --no-install-recommends ardour)" >&2
  exit 2
fi
if [ ! -f "$plugin" ]; then
  echo "check-real-host-vst2: $plugin not found; build first" >&2
  exit 2
fi

cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
log="$cache/scan.log"

XDG_CACHE_HOME="$cache" LD_LIBRARY_PATH="$scanner_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$scanner" -f -v "$plugin" >"$log" 2>&1 || true
cat "$log"

fail() {
  echo "check-real-host-vst2: FAILED: $*" >&2
  exit 1
}
grep -Eq "Found Plugin: '(Orvn|nvrO)' Orvane" "$log" || fail "the scanner did not report \"Found Plugin: 'Orvn' Orvane\""

mapfile -t caches < <(find "$cache" -type f ! -name scan.log)
[ "${#caches[@]}" -gt 0 ] || fail "the scanner wrote no cache file"
xml=$(cat "${caches[@]}")
echo "$xml"
# 1332901486 = 0x4F72766E = 'Orvn'.
echo "$xml" | grep -q 'id="1332901486" name="Orvane"' || fail "the cache holds no plug-in 'Orvn' named Orvane"
echo "$xml" | grep -Eq 'n-inputs="2"|n_inputs="2"' || fail "the cache does not show 2 inputs"
echo "$xml" | grep -Eq 'n-outputs="2"|n_outputs="2"' || fail "the cache does not show 2 outputs"
echo "$xml" | grep -q 'can_process_replace="1"' || fail "the cache does not show can_process_replace=\"1\""
echo "check-real-host-vst2: Ardour's VST2 scanner accepts $plugin (2 in, 2 out, replacing)"
