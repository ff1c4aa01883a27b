#!/usr/bin/env bash
# Checks that a real host accepts the VST3 bundle: Ardour's VST3 scanner (Debian package `ardour`) must
# load it, print "Found Plugin: Orvane" and write a cache entry for the class with 2 inputs and 2 outputs.
# Then the VST2 plug-in, through scripts/check-real-host-vst2.sh (Ardour's VST2 scanner and Ardour itself).
# Usage: scripts/check-real-host.sh [BUNDLE [VST2-PLUGIN]]   (default build/Orvane.vst3 and
# build/vst2/Orvane.so). Exit 0 only when all hold.
set -euo pipefail
cd "$(dirname "$0")/.."

bundle=${1:-build/Orvane.vst3}
scanner_dir=/usr/lib/ardour7
scanner="$scanner_dir/ardour-vst3-scanner"

if [ ! -x "$scanner" ]; then
  echo "check-real-host: $scanner not found (apt-get install -y --no-install-recommends ardour)" >&2
  exit 2
fi
if [ ! -d "$bundle" ]; then
  echo "check-real-host: $bundle is not a bundle folder; build first" >&2
  exit 2
fi

cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
log="$cache/scan.log"

status=0
XDG_CACHE_HOME="$cache" LD_LIBRARY_PATH="$scanner_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$scanner" -f -v "$bundle" >"$log" 2>&1 || status=$?
cat "$log"

fail() {
  echo "check-real-host: FAILED: $*" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "the scanner exited with status $status"
grep -q "Found Plugin: Orvane" "$log" || fail "the scanner did not report \"Found Plugin: Orvane\""

mapfile -t caches < <(find "$cache" -name '*.v3i' -type f)
[ "${#caches[@]}" -gt 0 ] || fail "the scanner wrote no cache file"
xml=$(cat "${caches[@]}")
echo "$xml"
# The class record of Orvane, with two audio inputs and two audio outputs.
info=$(echo "$xml" | grep -E '<VST3Info [^>]*name="Orvane"' || true)
[ -n "$info" ] || fail "the cache holds no class named Orvane"
echo "$info" | grep -q ' n_inputs="2"' || fail "the cache does not show 2 inputs for Orvane"
echo "$info" | grep -q ' n_outputs="2"' || fail "the cache does not show 2 outputs for Orvane"
echo "check-real-host: Ardour's VST3 scanner accepts $bundle (2 in, 2 out)"

scripts/check-real-host-vst2.sh "${2:-build/vst2/Orvane.so}"
