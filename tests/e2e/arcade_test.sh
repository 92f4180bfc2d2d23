#!/usr/bin/env bash
# Arcade mode with the keyboard, on the real launcher under Xvfb: --arcade
# covers the screen, Down Down Enter plays the third listed game, Escape goes
# back to the main window with that game selected; the mode that was on at
# the end opens again at the next start. Then, under openbox, the letter
# jumps and the mouse: each choice is checked by the game it plays.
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
openbox --sm-disable >/dev/null 2>&1 & wm=$!
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$tmp"' EXIT
wait_until 30 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"  # slow on a loaded machine
"$vornfe" & pid=$!
arcade=$(wait_for_window '^VornFE Arcade Mode$') || fail "arcade mode was not restored at start"

# plays NUMBER WHAT: the stand-in ran for game NUMBER.
plays() {
  wait_for_standin "$emu" || fail "$2: nothing was played"
  local got
  got=$(head -n 1 "$emu/standin-args.txt")
  [ "$got" = "$1" ] || fail "$2: played game $got, not $1"
  rm -f "$emu/standin-args.txt" "$emu/standin-cwd.txt"
}
rm -f "$emu/standin-args.txt" "$emu/standin-cwd.txt"

# Release 1.02 lists by number; the jumps go by title. From game 3 (a Street
# Fighter), "t" finds "Tech Romancer", the alphabetically first T title.
press "$arcade" t Return
plays 21 "typing t"
# The next initial after T is W ("Wedding Rhapsody", game 55), not the next
# run of the list (game 22, "Battle Arena ...").
press "$arcade" Next Return
plays 55 "the right shoulder's key"
# Back: to the first T title, then to the first S title, "Shanghai ...".
press "$arcade" Prior Prior Return
plays 66 "the left shoulder's key twice"

# The mouse: the list's selected row is in the middle of its box, and the
# list moves under the pointer as the selection does. A click on the row below
# selects the next game; a double-click there selects the one after and plays it.
eval "$(xdotool getwindowgeometry --shell "$arcade")"
u=$((HEIGHT / 100))
x=$((WIDTH * 78 / 100))
middle=$((4 * u + (HEIGHT - 16 * u) / 2))
xdotool mousemove --sync "$x" $((middle + 8 * u)) click 1
sleep 0.3
press "$arcade" Return
plays 67 "a click on the row below"
xdotool mousemove --sync "$x" $((middle + 8 * u)) click --repeat 2 --delay 80 1
plays 68 "a double-click on the row below"
# Two notches of the wheel towards the user: two games down.
xdotool mousemove --sync "$x" "$middle" click 5 click 5
sleep 0.3
press "$arcade" Return
plays 70 "the wheel"
# The right button leaves arcade mode.
xdotool mousemove --sync "$x" "$middle" click 3
wait_until 10 gone || fail "the right button did not leave arcade mode"
echo "PASS"
