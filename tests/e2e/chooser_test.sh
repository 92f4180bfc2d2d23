#!/usr/bin/env bash
# A first start without the emulator beside the program, as on a fresh Linux
# machine: straight to the real folder chooser (no message about the
# program's own folder), open in the working folder, a relative name typed
# into it as in a shell, and the window on that folder, with nothing written
# beside the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"

emu="$tmp/emu"
make_emulator "$emu" 651264
export XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$tmp/prog"
cp "$vornfe" "$tmp/prog/vornfe"

(cd "$tmp" && exec "$tmp/prog/vornfe") & pid=$!
dialog=$(wait_for_window '^Choose the folder that holds Vorn\.exe$') || fail "the folder chooser did not open"
[ -z "$(xdotool search --name '^VoRn Front End$' 2>/dev/null)" ] || fail "a message came before the chooser"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
wait_until 2 has_focus "$dialog" || true
xdotool type --delay 10 "emu"
xdotool key Return
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open after choosing"
[ "$(ls "$tmp/prog")" = vornfe ] || fail "start-up wrote into the program's folder: $(ls "$tmp/prog")"
grep -q -- '--use-slow-geometry=no' "$emu/vorn.cfg" || fail "start-up did not go on with the chosen folder"

press "$win" Return   # "Play" on the chosen folder
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
exit_launcher "$win" "$pid" || fail "File > Exit did not close the launcher"
pid=""
ini="$XDG_CONFIG_HOME/VornFE/VornFE.ini"
grep -qx "AppPath=$emu/" "$ini" || fail "the chosen folder was not stored: $(cat "$ini")"
grep -qx "LastUsedVersion=1.02" "$ini" || fail "the release of the chosen folder was not stored"
echo "PASS"
