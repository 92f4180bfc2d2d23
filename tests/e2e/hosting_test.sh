#!/usr/bin/env bash
# Hosting the emulator's window on a real X server, without a window manager:
# the window is taken the moment it is shown, only a shown window is taken (a
# second "Play" after Escape hosts the new window, not the hidden old one),
# the emulator ending while hosted, a window a gone manager left marked as
# managed (no wait on the UI thread), and the launcher killed while hosting
# (the window survives, back on the desktop).
# Usage: hosting_test.sh VORNFE STANDIN_WINDOW_PROGRAM
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"
export VORNFE_STANDIN_WINDOW="$2"
export XDG_CONFIG_HOME="$tmp/config"
export VORNFE_STANDIN_TIMES="$tmp/times.txt"
caption='VoRn 2002 0.9-beta (c) stand-in makers'

info() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
parent_of() { printf '%d' "$(xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')"; }
root_id() { printf '%d' "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"; }
exists() { xwininfo -id "$1" >/dev/null 2>&1; }
hosted() { [ "$(parent_of "$1")" != "$(root_id)" ]; }
# ms_between FIRST SECOND: the stand-in's own clock, from its last FIRST to its last SECOND line.
ms_between() {
  local a b
  a=$(sed -n "s/^$1 //p" "$VORNFE_STANDIN_TIMES" | tail -n 1)
  b=$(sed -n "s/^$2 //p" "$VORNFE_STANDIN_TIMES" | tail -n 1)
  [ -n "$a" ] && [ -n "$b" ] && echo $((b - a))
}
# shown_windows: the ids of the stand-in windows, shown or hidden, one a line.
standin_windows() { xdotool search --name '^VoRn 2002 0\.9-beta' 2>/dev/null || true; }

emu="$tmp/emu"
make_emulator "$emu" 500000
# The window opens three seconds after "Play": after the background window
# (the launch waits up to two seconds for the output check before opening it).
printf '3\n%s\n' "$caption" > "$emu/standin-window.txt"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "Bezel=True"

"$vornfe" & pid=$!
main=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"

# play: presses "Play" and waits for the new stand-in window to be hosted: `taken`.
play() {
  rm -f "$VORNFE_STANDIN_TIMES"
  press "$main" Return
  bezel=$(wait_for_window '^VoRn$' 10) || fail "the background window did not open"
  wait_until 10 grep -q '^reparented ' "$VORNFE_STANDIN_TIMES" 2>/dev/null || fail "the window was never taken"
  local w
  for w in $(standin_windows); do
    if hosted "$w"; then taken="$w"; return 0; fi
  done
  fail "no stand-in window is in the background window"
}

# 1. Taken the moment it is shown: far inside one 500 ms tick.
play
first=$taken
first_pid=$(cat "$emu/standin-window.pid")
latency=$(ms_between mapped reparented)
echo "first window hosted ${latency} ms after it was shown"
[ "$latency" -le 250 ] || fail "hosting took $latency ms after the window was shown"

# 2. Escape hides it and leaves its program running; the next "Play" hosts the
# new window, and the hidden one stays hidden on the desktop.
press "$(printf '%d' "$bezel")" Escape
sleep 0.5
[ "$(info "$first" 'Map State')" = IsUnMapped ] || fail "Escape did not hide the first window"
kill -0 "$first_pid" || fail "the first stand-in ended"
play
second=$taken
[ "$second" != "$first" ] || fail "the hidden window of the earlier launch was taken again"
[ "$(parent_of "$first")" = "$(root_id)" ] || fail "the hidden window was moved"
[ "$(info "$first" 'Map State')" = IsUnMapped ] || fail "the hidden window was shown again"
second_pid=$(cat "$emu/standin-window.pid")

# 3. The emulator ends while hosted: the background window stays usable, a size
# choice and Escape work, the launcher runs on.
kill "$second_pid"
wait_for_exit "$second_pid" 5 || fail "the stand-in did not end"
bezel=$(printf '%d' "$bezel")
xdotool mousemove --window "$bezel" 20 20 click 1
sleep 0.3
press "$bezel" Escape
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^VoRn$' 2>/dev/null)" ] || fail "Escape did not close the background window"
kill -0 "$pid" || fail "the launcher ended after the emulator's window went"
wait_for_window '^Vorn Front-End 2\.03$' 2 >/dev/null || fail "the main window is gone"

# 4. A window still marked as managed by a window manager that has ended: taken
# at once, never after a wait on the UI thread. The game is "20 Soul Edge (JP)
# Ver. C", whose only picture is the fallback the preview shows: the background
# shows it too.
export VORNFE_STANDIN_STALE_WM_STATE=1
kill "$pid"; wait "$pid" 2>/dev/null || true
mkdir -p "$emu/shots"
convert -size 64x48 xc:'#FF0000' "$emu/shots/souledge.jpg"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "Bezel=True" "LastUsedGame=19"
"$vornfe" & pid=$!
main=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open again"
play
third=$taken
latency=$(ms_between mapped reparented)
echo "window marked as managed hosted ${latency} ms after it was shown"
[ "$latency" -le 1000 ] || fail "a window marked as managed took $latency ms"
unset VORNFE_STANDIN_STALE_WM_STATE
third_pid=$(cat "$emu/standin-window.pid")
sleep 0.5
[ "$(info "$third" 'Map State')" = IsViewable ] || fail "the window marked as managed is not shown in the box"
corner=$(import -window root -crop 1x1+5+5 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
case "$corner" in '#F'*|'#E'*) ;; *) fail "the background shows $corner, not the preview's red picture" ;; esac

# 5. The launcher killed while hosting: the emulator's window is not destroyed
# with the host box; it is back on the desktop, shown, its program running.
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
pid=""
sleep 0.5
kill -0 "$third_pid" || fail "the stand-in ended with the launcher"
exists "$third" || fail "the emulator's window was destroyed with the launcher"
[ "$(parent_of "$third")" = "$(root_id)" ] || fail "the emulator's window is not back on the desktop"
[ "$(info "$third" 'Map State')" = IsViewable ] || fail "the emulator's window is not shown after the launcher ended"
kill "$third_pid" "$first_pid" 2>/dev/null || true
echo "PASS"
