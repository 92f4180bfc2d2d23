#!/usr/bin/env bash
# The background window with the real launcher under Xvfb: the stand-in
# emulator opens its window three seconds after the start; the window is
# hosted in the centred box, follows a size change, and is hidden (its
# program running on) when Escape closes the background window. A release
# other than 0.9 keeps its window where it is, and "&Close" is not consulted.
# Usage: background_test.sh VORNFE STANDIN_WINDOW_PROGRAM
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"
export VORNFE_STANDIN_WINDOW="$2"
export XDG_CONFIG_HOME="$tmp/config"
ini="$XDG_CONFIG_HOME/VornFE/VornFE.ini"

# info WINDOW FIELD: one field of xwininfo ("Width", "Relative upper-left X", "Map State").
info() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
parent_of() { printf '%d' "$(xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')"; }
root_id() { printf '%d' "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"; }
now_ms() { date +%s%3N; }
emulator_window() { xdotool search --name "$1" 2>/dev/null | head -n 1; }

# expect_hosted WINDOW BEZEL WIDTH HEIGHT: the window fills the box of that size from
# (0, 0), and the box is centred in the background window at the whole size, so
# no row of the emulator's picture is cut off.
expect_hosted() {
  local w="$1" bezel="$2" width="$3" height="$4" box
  box=$(parent_of "$w")
  [ "$(parent_of "$box")" = "$bezel" ] || fail "the host box is not a child of the background window"
  local bw bh
  bw=$(info "$bezel" Width); bh=$(info "$bezel" Height)
  local want="$(( (bw - width) / 2 )) $(( (bh - height) / 2 )) $width $height"
  local got="$(info "$box" 'Relative upper-left X') $(info "$box" 'Relative upper-left Y') $(info "$box" Width) $(info "$box" Height)"
  [ "$got" = "$want" ] || fail "host box at $got, expected $want in a ${bw}x${bh} window"
  got="$(info "$w" 'Relative upper-left X') $(info "$w" 'Relative upper-left Y') $(info "$w" Width) $(info "$w" Height)"
  [ "$got" = "0 0 $width $height" ] || fail "emulator window at $got in the box, expected 0 0 $width $height"
  [ "$(info "$w" 'Map State')" = IsViewable ] || fail "the hosted window is not shown"
}

# menu_choose KEYS...: right-clicks the picture and, once the pop-up menu is
# up (the window under the pointer changes), picks an entry by keys.
pointer_window() { xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'; }
menu_choose() {
  local before
  xdotool mousemove --window "$bezel" 20 20
  sleep 0.1
  before=$(pointer_window)
  xdotool click 3
  for _ in $(seq 1 50); do [ "$(pointer_window)" != "$before" ] && break; sleep 0.1; done
  sleep 0.2
  xdotool key --delay 100 "$@"
}

launch() {
  "$vornfe" & pid=$!
  main=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"
  press "$main" Return
  bezel=$(wait_for_window '^VoRn$' 10) || fail "the background window did not open"
  started=$(now_ms)
}

# 1. Release 0.9 (any unknown length), no caption set: taken by its beginning.
emu="$tmp/emu09"
make_emulator "$emu" 500000
printf '3\nVoRn 2002 0.9-beta (c) stand-in makers\n' > "$emu/standin-window.txt"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "Bezel=True"
launch
bezel=$(printf '%d' "$bezel")
[ "$(info "$bezel" Width)x$(info "$bezel" Height)" = 1024x768 ] || fail "the background window is not maximised"

# The stand-in's window appears three seconds after the start (about one second
# after the background window); the next tick hosts it.
win=""
for _ in $(seq 1 100); do
  win=$(emulator_window '^VoRn 2002 0\.9-beta') && [ -n "$win" ] && [ "$(info "$win" 'Map State')" = IsViewable ] && break
  sleep 0.05
done
[ -n "$win" ] || fail "the stand-in's window never opened"
appeared=$(now_ms)
[ "$appeared" -gt "$started" ] || fail "the stand-in's window opened before the background window"
until [ "$(parent_of "$win")" != "$(root_id)" ]; do
  [ $(( $(now_ms) - appeared )) -lt 1500 ] || fail "the window was not hosted within the next tick"
  sleep 0.02
done
hosted=$(now_ms)
echo "window shown ${appeared}, hosted $((hosted - appeared)) ms later"
# One 500 ms tick, plus what polling through xwininfo costs on a busy machine.
[ $((hosted - appeared)) -le 1250 ] || fail "hosting took $((hosted - appeared)) ms, more than one 500 ms tick"
sleep 0.3
expect_hosted "$win" "$bezel" 640 480
grep -qx 'Size=2' "$ini" || fail "the size was not written back at load"
[ -n "${VORNFE_SHOT:-}" ] && import -window root "$VORNFE_SHOT"

# "800x600" from the pop-up menu: re-centred, stored.
menu_choose Down Down Down Return
for _ in $(seq 1 30); do grep -qx 'Size=3' "$ini" && break; sleep 0.1; done
sleep 0.3
expect_hosted "$win" "$bezel" 800 600
grep -A3 '^\[BG\]' "$ini" | grep -qx 'Size=3' || fail "\"Size\" 3 was not stored: $(cat "$ini")"

# "&Background Graphic...": a picture chosen in the file dialog is shown at
# once and stored for the selected game.
convert -size 320x240 gradient:navy-orange "$tmp/frame.jpg"
menu_choose Down Return
dialog=$(wait_for_window '^Open Background Graphic$' 10) || fail "the picture dialog did not open"
sleep 0.5
xdotool type --delay 20 "$tmp/frame.jpg"
sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do grep -q "frame.jpg" "$ini" && break; sleep 0.1; done
# A completion list shown over the name box takes the first Return.
grep -q "frame.jpg" "$ini" || { xdotool key Return; sleep 1; }
grep -A5 '^\[BG\]' "$ini" | grep -q "=$tmp/frame.jpg\$" || fail "the picture was not stored: $(cat "$ini")"
sleep 0.5
[ -n "${VORNFE_SHOT:-}" ] && import -window root "${VORNFE_SHOT%.png}-800.png"
corner=$(import -window root -crop 1x1+5+5 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
[ "$corner" != "#000000" ] || fail "the chosen picture is not shown behind the box"

# Escape: the background window closes, the emulator's window is hidden and
# top-level again, its program runs on, the launcher stays.
press "$bezel" Escape
sleep 0.6
[ -z "$(xdotool search --onlyvisible --name '^VoRn$' 2>/dev/null)" ] || fail "Escape did not close the background window"
[ "$(parent_of "$win")" = "$(root_id)" ] || fail "the emulator's window was not given back to the desktop"
[ "$(info "$win" 'Map State')" = IsUnMapped ] || fail "the emulator's window is still shown"
kill -0 "$(cat "$emu/standin-window.pid")" || fail "the emulator's program ended"
kill -0 "$pid" || fail "the launcher ended"
wait_for_window '^Vorn Front-End 2\.03$' 2 >/dev/null || fail "the main window is gone"

kill "$(cat "$emu/standin-window.pid")"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""

# 2. Release 1.02: its window bears another caption and stays top-level.
emu="$tmp/emu102"
make_emulator "$emu" 651264
printf '0\nVoRn 1.02 stand-in\n' > "$emu/standin-window.txt"
# "&Close" is on: with the background window it is not consulted.
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "Bezel=True" "LastUsedVersion=1.02" "Close=1"
launch
win=$(wait_for_window '^VoRn 1\.02 stand-in$' 5) || fail "the 1.02 stand-in's window did not open"
sleep 1.5
[ "$(parent_of "$win")" = "$(root_id)" ] || fail "a 1.02 window was re-parented"
[ "$(info "$win" 'Map State')" = IsViewable ] || fail "a 1.02 window was hidden"
[ "$(info "$win" 'Absolute upper-left X') $(info "$win" 'Absolute upper-left Y')" = "40 40" ] || fail "a 1.02 window was moved"
xdotool search --onlyvisible --name '^VoRn$' >/dev/null || fail "the background window did not stay open"
press "$(printf '%d' "$bezel")" Escape
sleep 0.5
[ "$(info "$win" 'Map State')" = IsViewable ] || fail "closing hid a window that was never hosted"
kill -0 "$pid" || fail "the launcher closed after the background window although it must not consult \"&Close\""
kill "$(cat "$emu/standin-window.pid")"
echo "PASS"
