#!/usr/bin/env bash
# Checks that a real host accepts the VST2 plug-in: Ardour's VST2 scanner (Debian package `ardour`) must load
# it and print "Found Plugin: '....' Orvane", and its cache entry must show the unique ID 'Orvn', 2 inputs,
# 2 outputs, processReplacing and an editor (hosts open only editors they were told of). The scanner's exit
# status says nothing, so only its output and cache count.
# The scanner prints the ID's four bytes in memory order: 'Orvn' (0x4F72766E, first character in the most
# significant byte, as IDs are written) shows as 'nvrO' on this little-endian machine.
# Then Ardour itself (ardour7-lua, no audio device) makes a session with the plug-in on a stereo track,
# changes a parameter, plays a second of audio, saves, reopens the session and must find the value again.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cache="$work/cache"
log="$work/scan.log"
# Ardour finds VST2 plug-ins in the folders of LXVST_PATH and reads what its scanner cached for them.
mkdir -p "$cache" "$work/lxvst" "$work/config"
cp "$plugin" "$work/lxvst/Orvane.so"
# Ardour trusts a cache entry only when it is not older than the plug-in file; the scanner stamps the cache
# with the file's time in whole seconds, so the copy gets a whole-second time too.
touch -d "@$(($(date +%s) - 10))" "$work/lxvst/Orvane.so"

XDG_CACHE_HOME="$cache" LD_LIBRARY_PATH="$scanner_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$scanner" -f -v "$work/lxvst/Orvane.so" >"$log" 2>&1 || true
cat "$log"

fail() {
  echo "check-real-host-vst2: FAILED: $*" >&2
  exit 1
}
grep -Eq "Found Plugin: '(Orvn|nvrO)' Orvane" "$log" || fail "the scanner did not report \"Found Plugin: 'Orvn' Orvane\""

mapfile -t caches < <(find "$cache" -type f)
[ "${#caches[@]}" -gt 0 ] || fail "the scanner wrote no cache file"
xml=$(cat "${caches[@]}")
echo "$xml"
# 1332901486 = 0x4F72766E = 'Orvn'.
echo "$xml" | grep -q 'id="1332901486" name="Orvane"' || fail "the cache holds no plug-in 'Orvn' named Orvane"
echo "$xml" | grep -Eq 'n-inputs="2"|n_inputs="2"' || fail "the cache does not show 2 inputs"
echo "$xml" | grep -Eq 'n-outputs="2"|n_outputs="2"' || fail "the cache does not show 2 outputs"
echo "$xml" | grep -q 'can_process_replace="1"' || fail "the cache does not show can_process_replace=\"1\""
echo "$xml" | grep -q 'has_editor="1"' || fail "the cache does not show has_editor=\"1\""
echo "check-real-host-vst2: Ardour's VST2 scanner accepts $plugin (2 in, 2 out, replacing, with an editor)"

lua_host=$(command -v ardour7-lua || true)
[ -n "$lua_host" ] || fail "ardour7-lua not found (Debian package ardour)"
session="$work/session"
cat >"$work/save.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start()
assert(create_session("$session", "orvane", 48000), "no session")
local p = ARDOUR.LuaAPI.new_plugin(Session, "Orvane", ARDOUR.PluginType.LXVST, "")
assert(not p:isnil(), "Orvane is not offered as a VST2 plug-in")
local track = Session:new_audio_track(2, 2, nil, 1, "t", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
assert(track:add_processor_by_index(p, 0, nil, true), "the track refused Orvane")
print("parameters: " .. p:to_insert():plugin(0):parameter_count())
ARDOUR.LuaAPI.set_processor_param(p, 0, 0.5)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
print("played: " .. Session:transport_sample())
Session:save_state("", false, false, false, false, false)
close_session()
LUA
cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start()
assert(load_session("$session", "orvane"), "cannot reopen the session")
for r in Session:get_routes():iter() do
  local i = 0
  while not r:nth_plugin(i):isnil() do
    local proc = r:nth_plugin(i)
    if proc:display_name() == "Orvane" then print("reloaded parameter 0: " .. ARDOUR.LuaAPI.get_processor_param(proc, 0)) end
    i = i + 1
  end
end
close_session()
LUA
run_lua() {
  LXVST_PATH="$work/lxvst" XDG_CACHE_HOME="$cache" XDG_CONFIG_HOME="$work/config" timeout 120 "$lua_host" "$1" \
    >"$work/lua.log" 2>&1 || { cat "$work/lua.log"; fail "ardour7-lua $(basename "$1") failed"; }
  grep -v "MIDI buffer\|Reasonable Synth\|pool trash" "$work/lua.log" || true
}
run_lua "$work/save.lua"
grep -q "parameters: 6" "$work/lua.log" || fail "Ardour does not see 6 parameters"
grep -Eq "played: [1-9]" "$work/lua.log" || fail "Ardour did not play through the plug-in"
grep -q '<chunk' "$session/orvane.ardour" || fail "the saved session holds no state chunk"
run_lua "$work/reload.lua"
grep -q "reloaded parameter 0: 0.5" "$work/lua.log" || fail "the reopened session lost the parameter value"
echo "check-real-host-vst2: Ardour plays $plugin and keeps its state across a session reload"
