#!/usr/bin/env bash
# The real launcher under Xvfb with the stand-in emulator: start from an empty
# store with a release-1.02-sized emulator, press Enter, check what ran.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"

emu="$tmp/emu"
make_emulator "$emu" 651264
export XDG_CONFIG_HOME="$tmp/config"
# Only AppPath is set (the way to point the launcher elsewhere); position 70 is
# the 71st entry, which exists only when the whole 1.02 table is listed.
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedGame=70"

"$vornfe" & pid=$!
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"

# A second start while the launcher runs ends at once, silently.
timeout 10 "$vornfe" || fail "the second instance did not end by itself"
[ "$(xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' | wc -l)" = 1 ] || fail "a second window opened"

# The release changed from the stored default "0.5": the core options file was written for 1.02.
grep -q -- '--use-slow-geometry=no' "$emu/vorn.cfg" || fail "vorn.cfg was not rewritten for 1.02"
grep -q -- '--use-fast-mem' "$emu/vorn.cfg" && fail "vorn.cfg holds 0.5-only lines"

press "$win" Return
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
printf '"%s/Vorn.exe" 71 --use-config-file="%s/vorn.cfg" >output.txt\r\n' "$emu" "$emu" > "$tmp/expected.bat"
cmp "$tmp/expected.bat" "$emu/VornFE.bat" || fail "VornFE.bat differs: $(cat -A "$emu/VornFE.bat")"
printf '71\n--use-config-file=%s/vorn.cfg\n' "$emu" > "$tmp/expected.args"
cmp "$tmp/expected.args" "$emu/standin-args.txt" || fail "arguments differ: $(cat "$emu/standin-args.txt")"
[ "$(cat "$emu/standin-cwd.txt")" = "$emu" ] || fail "working folder was $(cat "$emu/standin-cwd.txt")"

# File > Exit waits behind the launch's 2-second check; after it the window is
# still there (no error, "Close" off) and the menu closes it. A message box
# would take the keys and keep the launcher running.
if ! exit_launcher "$win" "$pid"; then
  [ "$(xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' | wc -l)" = 1 ] ||
    fail "an unexpected second window (message box?) is open"
  fail "File > Exit did not close the launcher"
fi
pid=""
ini="$XDG_CONFIG_HOME/VornFE/VornFE.ini"
for line in LastUsedGame=70 Close=0 GameSetting=1 Log=0 LastUsedVersion=1.02 LastUsedRenderer=0; do
  grep -qx "$line" "$ini" || fail "shut-down did not store $line: $(cat "$ini")"
done
echo "PASS"
