#!/usr/bin/env bash
# Arcade mode with the keyboard, on the real launcher under Xvfb: --arcade
# covers the screen, Down Down Enter plays the third listed game, Escape goes
# back to the main window with that game selected; the mode that was on at
# the end opens again at the next start.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"

emu="$tmp/emu"
make_emulator "$emu" 651264
export XDG_CONFIG_HOME="$tmp/config"
ini="$XDG_CONFIG_HOME/VornFE/VornFE.ini"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedVersion=1.02"

"$vornfe" --arcade & pid=$!
arcade=$(wait_for_window '^VornFE Arcade Mode$') || fail "--arcade opened no arcade window"
eval "$(xdotool getwindowgeometry --shell "$arcade")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1024,768" ] || fail "the arcade window does not cover the screen: $X,$Y ${WIDTH}x$HEIGHT"

press "$arcade" Down Down Return
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
[ "$(head -n 1 "$emu/standin-args.txt")" = 3 ] || fail "launched $(head -n 1 "$emu/standin-args.txt"), not game 3"

press "$arcade" Escape
gone() { [ -z "$(xdotool search --onlyvisible --name '^VornFE Arcade Mode$' 2>/dev/null)" ]; }
wait_until 10 gone || fail "Escape did not leave arcade mode"
main=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window is not there"
exit_launcher "$main" "$pid" || fail "File > Exit did not close the launcher"
pid=""
for line in LastUsedGame=2 ArcadeMode=0; do
  grep -qx "$line" "$ini" || fail "not stored: $line: $(cat "$ini")"
done

# On at the end of a run: arcade mode opens by itself at the next start.
sed -i 's/^ArcadeMode=0$/ArcadeMode=1/' "$ini"
"$vornfe" & pid=$!
wait_for_window '^VornFE Arcade Mode$' >/dev/null || fail "arcade mode was not restored at start"
echo "PASS"
