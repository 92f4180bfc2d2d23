#!/usr/bin/env bash
# A second start under a real window manager: the first window, minimised,
# comes back viewable and active, and the second start ends with no window
# and no save of its own; "--launch 3" given to a second start runs game 3
# once, in the first launcher, and is refused with the window's reason while
# another launch holds the folder. A launcher on another store (portable) starts
# beside it and keeps its lock beside its VornFE.ini. The opened game list is
# as wide as its longest title. Three games handed over at once are each
# answered for themselves. A lock that is a FIFO or a folder opens no window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"
openbox --sm-disable >/dev/null 2>&1 & wm=$!
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$tmp"' EXIT
wait_until 30 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"  # slow on a loaded machine

# The stand-in, counting its runs (same length: release 1.02).
emu="$tmp/emu"
make_emulator "$emu" 651264
sed -i '2i printf "%s\\n" "$1" >> "$(dirname "$0")/runs.txt"' "$emu/Vorn.exe"
truncate -s 651264 "$emu/Vorn.exe"
export XDG_CONFIG_HOME="$tmp/config"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedGame=0" "LastUsedVersion=1.02"
ini="$XDG_CONFIG_HOME/VornFE/VornFE.ini"

"$vornfe" & pid=$!
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the launcher did not open"
[ -e "$XDG_CONFIG_HOME/VornFE/VornFE.lock" ] || fail "no lock beside the store"

map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }
minimised() { [ "$(map_state "$win")" != IsViewable ]; }
forward() { [ "$(map_state "$win")" = IsViewable ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]; }

# A plain second start while the window is minimised.
xdotool windowminimize "$win"
wait_until 5 minimised || fail "the window did not minimise"
before=$(md5sum "$ini")
set +e
timeout 20 "$vornfe"; status=$?
set -e
[ "$status" = 0 ] || fail "the second start exited with $status"
wait_until 5 forward || fail "the first window did not come forward: $(map_state "$win"), active $(xdotool getactivewindow 2>/dev/null)"
[ "$(xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' | wc -l)" = 1 ] || fail "a second window opened"
[ "$(md5sum "$ini")" = "$before" ] || fail "the second start saved to the store"

# "--launch 3" handed to the running window: game 3, once.
out=$(timeout 30 "$vornfe" --launch 3) || fail "--launch 3 to the running launcher failed: $out"
grep -qxF "Game: 3 Street Fighter EX (JP 961130)" <<<"$out" || fail "--launch 3 did not name game 3: $out"
grep -qxF "Started by the running launcher's window" <<<"$out" || fail "--launch 3 ran without the window: $out"
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
sleep 2.5
[ "$(cat "$emu/runs.txt")" = 3 ] || fail "runs were: $(cat "$emu/runs.txt")"
# Not in the list: refused, with the reason, and nothing runs.
set +e
out=$(timeout 30 "$vornfe" --launch 999 2>&1); status=$?
set -e
[ "$status" = 1 ] || fail "--launch 999 exited with $status: $out"
grep -qF "did not start game 999: Game 999 is not in the game list" <<<"$out" || fail "--launch 999: $out"
[ "$(wc -l < "$emu/runs.txt")" = 1 ] || fail "a refused game ran: $(cat "$emu/runs.txt")"
# While another launch holds the folder the window would give up: the game is
# refused with the window's own reason rather than taken, and nothing runs.
flock -o "$emu/VornFE-launch.lock" sleep 60 & holder=$!
wait_until 5 eval '! flock -n "$emu/VornFE-launch.lock" true' || fail "the launch lock was not taken"
set +e
out=$(timeout 30 "$vornfe" --launch 3 2>&1); status=$?
set -e
pkill -P "$holder" sleep 2>/dev/null || true
kill "$holder" 2>/dev/null || true
[ "$status" = 1 ] || fail "--launch 3 to a window that could not launch exited with $status: $out"
grep -qxF "vornfe: the running launcher did not start game 3: Another launch from $emu/ is still checking its emulator's output; nothing was started. Try again in a moment." <<<"$out" \
  || fail "--launch 3 to a window that could not launch said: $out"
sleep 1
[ "$(wc -l < "$emu/runs.txt")" = 1 ] || fail "a game refused while the folder was busy ran: $(cat "$emu/runs.txt")"

# Three games handed over at the same moment: each answer is about its own
# game, and each game said to be started is what one emulator run got.
: > "$emu/runs.txt"
for n in 11 21 28; do
  ( set +e; timeout 60 "$vornfe" --launch "$n" > "$tmp/answer-$n.txt" 2>&1; echo $? > "$tmp/status-$n.txt" ) &
done
wait_until 60 eval '[ -s "$tmp/status-11.txt" ] && [ -s "$tmp/status-21.txt" ] && [ -s "$tmp/status-28.txt" ]' \
  || fail "the three hand-overs were not all answered"
sleep 1
started=0
for n in 11 21 28; do
  status=$(cat "$tmp/status-$n.txt"); answer=$(cat "$tmp/answer-$n.txt")
  runs=$(grep -cx "$n" "$emu/runs.txt" || true)
  if [ "$status" = 0 ]; then
    started=$((started + 1))
    grep -q "^Game: $n " <<<"$answer" || fail "--launch $n was answered for another game: $answer"
    [ "$runs" = 1 ] || fail "--launch $n was told it started, but game $n ran $runs times (runs: $(tr '\n' ' ' < "$emu/runs.txt"))"
  else
    grep -qF "did not start game $n: " <<<"$answer" || fail "--launch $n ended with $status: $answer"
    [ "$runs" = 0 ] || fail "--launch $n was refused ($answer), but game $n ran"
  fi
done
[ "$started" -ge 1 ] || fail "none of three games handed over at once was started"
[ "$(wc -l < "$emu/runs.txt")" = "$started" ] || fail "$started started, but the runs were: $(cat "$emu/runs.txt")"
echo "three games handed over at once: $started of 3 started, the rest refused with their reason"

# The opened list: as wide as its longest title, within the screen.
press "$win" alt+Down
popup=""
find_popup() { popup=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | head -1); [ -n "$popup" ]; }
wait_until 5 find_popup || fail "the game list did not open"
eval "$(xdotool getwindowgeometry --shell "$popup")"
font=$(fc-match -f '%{file}' 'MS Sans Serif')
title="33 Magical Date EX - sotsugyou kokuhaku daisakusen (JP 2.01J)"
needed=$(convert -density 96 -font "$font" -pointsize 9.75 label:"$title" -format %w info:)
echo "opened list: $WIDTH pixels at x $X; the longest title needs $needed"
[ "$WIDTH" -ge "$needed" ] || fail "the opened list is $WIDTH pixels wide; the longest title needs $needed"
[ $((X + WIDTH)) -le 1024 ] || fail "the opened list runs off the screen: x $X width $WIDTH"
press "$win" Escape

# Another store (portable mode) is another launcher, with its lock beside it.
mkdir -p "$tmp/stick"
cp "$vornfe" "$tmp/stick/vornfe"
printf '[Settings]\nAppPath=%s\n' "$emu" > "$tmp/stick/VornFE.ini"
"$tmp/stick/vornfe" & portable=$!
wait_until 20 eval '[ "$(xdotool search --onlyvisible --name "^Vorn Front-End 2\.03$" | wc -l)" = 2 ]' \
  || { kill "$portable"; fail "a launcher on another store did not open beside the first"; }
[ -e "$tmp/stick/VornFE.lock" ] || { kill "$portable"; fail "portable mode did not keep its lock beside VornFE.ini"; }
kill "$portable"; wait "$portable" 2>/dev/null || true

exit_launcher "$win" "$pid" || fail "File > Exit did not close the launcher"
pid=""

# A launcher lock that is no regular file cannot keep a second window off
# the store: no window opens, and the user is told why, in a message box and
# on standard error.
lock="$XDG_CONFIG_HOME/VornFE/VornFE.lock"
for kind in fifo folder; do
  rm -f "$lock"
  if [ "$kind" = fifo ]; then mkfifo "$lock"; else mkdir "$lock"; fi
  "$vornfe" 2> "$tmp/refused.txt" & refused=$!
  box=$(wait_for_window '^VoRn Front End$' 20) || { kill "$refused"; fail "no message for a $kind lock"; }
  [ -z "$(xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' 2>/dev/null)" ] \
    || { kill "$refused"; fail "a window opened on a $kind lock"; }
  press "$box" Return
  wait_for_exit "$refused" 10 || { kill "$refused"; fail "the launcher did not end after its message"; }
  set +e; wait "$refused"; status=$?; set -e
  [ "$status" = 1 ] || fail "a $kind lock ended with $status"
  grep -qF "vornfe: The launcher's lock $lock is not a regular file" "$tmp/refused.txt" \
    || fail "a $kind lock said: $(cat "$tmp/refused.txt")"
  rm -rf "$lock"
done
echo "PASS"
