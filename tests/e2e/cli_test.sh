#!/usr/bin/env bash
# The command line of the real program: its options in a table, "--launch"
# end to end with the stand-in emulator, the window without a display, and
# portable mode. None of it needs a display.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
vornfe="$1"
windows32="${2:-}"   # a real 32-bit Windows program, when MinGW-w64 built one
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"

emu="$tmp/emu"
make_emulator "$emu" 651264   # release 1.02
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$tmp/elsewhere"

# arguments (separated by ";") | exit status | a line the output must hold (stdout and stderr together)
cases=(
  "--help|0|--launch <N>"
  "--version|0|vornfe 2.03"
  "-v|0|vornfe 2.03"
  "--list;--emulator-folder;$emu|0|71 Heaven's Gate"
  # No Vorn.exe in the stored folder: said, as --launch says it, with the way out.
  "--list|1|vornfe: $tmp/elsewhere/Vorn.exe does not exist. Name the emulator's folder with --emulator-folder DIR"
  # A relative folder is the working folder's, however it is written.
  "--list;--emulator-folder;emu|0|71 Heaven's Gate"
  "--list;--emulator-folder;./emu/../emu/|0|71 Heaven's Gate"
  # The collections and the history answer the same without the emulator.
  "--list;--favourites|1|vornfe: $tmp/elsewhere/Vorn.exe does not exist. Name the emulator's folder with --emulator-folder DIR"
  "--list;--recent|1|vornfe: $tmp/elsewhere/Vorn.exe does not exist. Name the emulator's folder with --emulator-folder DIR"
  "--history|1|vornfe: $tmp/elsewhere/Vorn.exe does not exist. Name the emulator's folder with --emulator-folder DIR"
  "--launch;5000;--emulator-folder;$emu|1|Game 5000 is not in the game list"
  "--launch;0;--emulator-folder;$emu|1|Game 0 is not in the game list"
  "--launch;3|1|$tmp/elsewhere/Vorn.exe does not exist."
  # A game number is whole decimal digits, nothing else.
  "--launch;x|2|vornfe: --launch needs a whole game number such as 3, not 'x'"
  "--launch;2.5|2|not '2.5'"
  "--launch;1e1|2|not '1e1'"
  "--launch;+20|2|not '+20'"
  "--launch; 20|2|not ' 20'"
  "--launch;20 |2|not '20 '"
  "--launch;020|2|not '020'"
  "--launch;-1|2|not '-1'"
  "--launch;0x14|2|not '0x14'"
  "--launch;99999999999|2|not '99999999999'"
  "--launch=|2|not ''"
  "--launch|2|Missing value after '--launch'"
  # The same rule for a version number.
  "--restore;vorn.cfg;-1|2|vornfe: --restore needs a version id from --history, not '-1'"
  "--restore;vorn.cfg;03|2|not '03'"
  "--restore=vorn.cfg;+1|2|not '+1'"
  "--restore;vorn.cfg;1e1|2|not '1e1'"
  "--no-such-option|2|Unknown option 'no-such-option'"
  "stray|2|unexpected argument 'stray'"
  # A folder named on the command line must hold the emulator, for every job.
  "--emulator-folder;$tmp/missing;--list|1|vornfe: $tmp/missing/Vorn.exe does not exist."
  "--emulator-folder;$tmp;--list|1|vornfe: $tmp/Vorn.exe does not exist."
  "--emulator-folder;$tmp/missing;--launch;3|1|vornfe: $tmp/missing/Vorn.exe does not exist."
  "--emulator-folder;$tmp/missing|1|vornfe: $tmp/missing/Vorn.exe does not exist."
  "|1|vornfe: cannot open the window: no display"
)
run_case() {  # run_case CASE [COMMAND PREFIX...]: checks one row of the table
  local case="$1"; shift
  local options status expected args out got
  IFS='|' read -r options status expected <<<"$case"
  IFS=';' read -r -a args <<<"$options"
  set +e
  out=$(cd "$tmp" && timeout 20 "$@" "$vornfe" "${args[@]}" 2>&1)
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "'$options' exited with $got, not $status: $out"
  grep -qF -- "$expected" <<<"$out" || fail "'$options' did not print '$expected': $out"
}
for case in "${cases[@]}"; do run_case "$case"; done
# The refusals print one line and no game list.
for options in "--emulator-folder;$tmp/missing;--list" "--launch;2.5" "--restore;vorn.cfg;-1" "--bogus" "stray" "--list" \
               "--list;--recent" "--history"; do
  IFS=';' read -r -a args <<<"$options"
  out=$("$vornfe" "${args[@]}" 2>&1) && fail "'$options' succeeded"
  [ "$(wc -l <<<"$out")" = 1 ] || fail "'$options' printed more than one line: $out"
done
# Commands that only read create no folder, with or without the emulator.
fresh="$tmp/fresh"
mkdir -p "$fresh"
for options in "--history" "--history;--emulator-folder;$emu" "--list" "--list;--recent;--emulator-folder;$emu" \
               "--list;--favourites" "--help"; do
  IFS=';' read -r -a args <<<"$options"
  XDG_CONFIG_HOME="$fresh/config" XDG_DATA_HOME="$fresh/data" "$vornfe" "${args[@]}" >/dev/null 2>&1 || true
  [ -z "$(ls -A "$fresh")" ] || fail "'$options' created $(find "$fresh" -mindepth 1)"
done

# "cannot be read" told apart from "does not exist": a folder this user may
# not search, and a Vorn.exe it may not read (as an unprivileged user when
# the test runs as root, who may read anything).
unprivileged=()
if [ "$(id -u)" = 0 ]; then unprivileged=(setpriv --reuid=nobody --regid=nogroup --clear-groups); chmod 755 "$tmp"; fi
make_emulator "$tmp/locked" 651264
make_emulator "$tmp/unreadable" 651264
chmod 000 "$tmp/locked" "$tmp/unreadable/Vorn.exe"
for case in "--emulator-folder;$tmp/locked;--list|1|vornfe: $tmp/locked/Vorn.exe cannot be read (permission denied)." \
            "--emulator-folder;$tmp/unreadable;--list|1|vornfe: $tmp/unreadable/Vorn.exe cannot be read (permission denied)." \
            "--emulator-folder;$tmp/missing;--list|1|vornfe: $tmp/missing/Vorn.exe does not exist."; do
  run_case "$case" "${unprivileged[@]}"
done
chmod 755 "$tmp/locked"

# "List Only Available Roms" on and no archive: nothing listed, and why on
# standard error.
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "ListAvailableGames=1"
out=$("$vornfe" --list 2>"$tmp/err") || fail "--list with nothing to list failed"
[ -z "$out" ] || fail "--list printed games without archives: $out"
grep -qxF "vornfe: No rom archive found in $emu/roms/ and \"List Only Available Roms\" is on (Options > Setup...), so no game is listed." "$tmp/err" \
  || fail "--list did not say why the list is empty: $(cat "$tmp/err")"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$tmp/elsewhere"

# gamelist.txt lines past the list's 200th entry are not listed, and --list
# says so on standard error.
for i in $(seq 1 140); do printf '%d Extra %d|extra%d\r\n' $((100 + i)) "$i" "$i"; done > "$emu/gamelist.txt"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu"
out=$("$vornfe" --list 2>"$tmp/err") || fail "--list with a long gamelist.txt failed"
[ "$(printf '%s\n' "$out" | wc -l)" = 200 ] || fail "--list did not list 200 entries: $(printf '%s\n' "$out" | wc -l)"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "229 Extra 129" ] || fail "--list did not end at the 200th entry"
[ "$(cat "$tmp/err")" = "vornfe: Only the first 129 lines of $emu/gamelist.txt are listed: the game list holds at most 200 entries, 71 of them built in." ] \
  || fail "--list did not say which gamelist.txt lines are left out: $(cat "$tmp/err")"
rm "$emu/gamelist.txt"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$tmp/elsewhere"

# Without a display: exactly one line, and no core dump left behind.
[ "$(cd "$tmp" && "$vornfe" 2>&1 | wc -l)" = 1 ] || fail "more than one line without a display"
[ -z "$(find "$tmp" -maxdepth 1 -name 'core*')" ] || fail "a core file was written"
# A display that is named but does not answer: one line too, and status 1.
set +e
out=$(cd "$tmp" && DISPLAY=:987 timeout 20 "$vornfe" 2>&1)
got=$?
set -e
[ "$got" = 1 ] || fail "an unreachable display exited with $got: $out"
[ "$(wc -l <<<"$out")" = 1 ] || fail "more than one line for an unreachable display: $out"
grep -qF "vornfe: cannot open the window: the display :987 cannot be opened" <<<"$out" || fail "unreachable display: $out"
[ -z "$(find "$tmp" -maxdepth 1 -name 'core*')" ] || fail "a core file was written"
# The command line's folder was not stored.
grep -qx "AppPath=$tmp/elsewhere" "$XDG_CONFIG_HOME/VornFE/VornFE.ini" || fail "--emulator-folder was stored"

# --launch as "Play" would: stored switches ("Game Setting" on), the stored
# renderer (OGL), per-game files, the working folder, the batch line printed.
game="49 Soul Edge (JP) SO3 Ver. A"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "GameSetting=1" "LastUsedRenderer=1"
mkdir -p "$emu/cfg"
echo "own controller" > "$emu/cfg/${game}_controller.cfg"
echo "own core options" > "$emu/cfg/${game}_vorn.cfg"
echo "global renderer" > "$emu/renderer.cfg"
echo "global controller" > "$emu/controller.cfg"
echo "OGL plug-in" > "$emu/ogl_renderer.vrn"
grep -qx "$game" <("$vornfe" --list) || fail "the list does not hold '$game'"
out=$(cd "$tmp" && "$vornfe" --launch 49) || fail "--launch 49 failed: $out"
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
line="\"$emu/Vorn.exe\" 49 --use-config-file=\"$emu/cfg/${game}_vorn.cfg\" --use-renderer-cfg-file=\"$emu/renderer.cfg\" >output.txt"
grep -qxF "Batch line: $line" <<<"$out" || fail "the batch line was not printed: $out"
grep -qF "Started" <<<"$out" || fail "what was started was not printed: $out"
printf '%s\r\n' "$line" | cmp - "$emu/VornFE.bat" || fail "VornFE.bat differs: $(cat -A "$emu/VornFE.bat")"
printf '49\n--use-config-file=%s\n--use-renderer-cfg-file=%s\n' "$emu/cfg/${game}_vorn.cfg" "$emu/renderer.cfg" \
  | cmp - "$emu/standin-args.txt" || fail "arguments differ: $(cat "$emu/standin-args.txt")"
[ "$(cat "$emu/standin-cwd.txt")" = "$emu" ] || fail "working folder was $(cat "$emu/standin-cwd.txt")"
[ "$(cat "$emu/controller.cfg")" = "own controller" ] || fail "the per-game controller file was not copied"
cmp "$emu/ogl_renderer.vrn" "$emu/renderer.vrn" || fail "the stored renderer was not made active"

# A relative folder launches: the emulator is started by its absolute name in it.
rm -f "$emu/standin-args.txt" "$emu/standin-cwd.txt"
out=$(cd "$tmp" && "$vornfe" --emulator-folder ./emu/ --launch 49) || fail "--launch from a relative folder failed: $out"
wait_for_standin "$emu" || fail "the stand-in emulator did not run from a relative folder"
grep -qxF "Batch line: $line" <<<"$out" || fail "the relative folder's batch line: $out"
[ "$(cat "$emu/standin-cwd.txt")" = "$emu" ] || fail "working folder was $(cat "$emu/standin-cwd.txt")"

# An emulator that reports an error: printed, and the exit status says so.
rm -f "$emu/standin-args.txt"
echo "ERROR: rom set souledge not found" > "$emu/standin-says.txt"
set +e
out=$("$vornfe" --launch 49 2>&1)
got=$?
set -e
[ "$got" = 1 ] || fail "an ERROR output exited with $got"
grep -qx "ERROR: rom set souledge not found" <<<"$out" || fail "the ERROR output was not printed: $out"
rm -f "$emu/standin-says.txt"

# Two launches at once from one folder: each reports its own game's error (or
# that another launch is running), never the other's.
echo "ERROR: game 49 failed" > "$emu/standin-says-49.txt"
echo "ERROR: game 71 failed" > "$emu/standin-says-71.txt"
for round in $(seq 1 20); do
  set +e
  "$vornfe" --launch 49 >"$tmp/49.out" 2>&1 & first=$!
  "$vornfe" --launch 71 >"$tmp/71.out" 2>&1 & second=$!
  wait "$first"; got49=$?
  wait "$second"; got71=$?
  set -e
  for game in 49 71; do
    other=$((49 + 71 - game))
    got=$([ "$game" = 49 ] && echo "$got49" || echo "$got71")
    [ "$got" = 1 ] || fail "round $round: --launch $game exited with $got: $(cat "$tmp/$game.out")"
    grep -qF "ERROR: game $other" "$tmp/$game.out" &&
      fail "round $round: --launch $game reported game $other: $(cat "$tmp/$game.out")"
    grep -qxF "ERROR: game $game failed" "$tmp/$game.out" || grep -qF "Another launch from $emu/" "$tmp/$game.out" ||
      fail "round $round: --launch $game reported neither its error nor the other launch: $(cat "$tmp/$game.out")"
  done
done
rm -f "$emu"/standin-says-*.txt

# Wine that cannot run the emulator: its own line and the hint, status 1.
wemu="$tmp/wine-emu"
mkdir -p "$wemu" "$tmp/bin"
{ printf 'MZ'; head -c 651262 /dev/zero; } > "$wemu/Vorn.exe"   # release 1.02, a Windows program
printf '#!/bin/sh\necho "wine: could not load kernel32.dll, status c0000135" >&2\nexit 1\n' > "$tmp/bin/wine"
chmod +x "$tmp/bin/wine"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$wemu" "WineCommand=$tmp/bin/wine"
set +e
out=$("$vornfe" --launch 49 2>&1)
got=$?
set -e
[ "$got" = 1 ] || fail "a failed Wine start exited with $got: $out"
grep -qF "ERROR: Wine could not run $wemu/Vorn.exe (exit status 1):" <<<"$out" || fail "no Wine failure: $out"
grep -qxF "wine: could not load kernel32.dll, status c0000135" <<<"$out" || fail "Wine's line was not shown: $out"
grep -qF '"Wine on Debian 12" in the README' <<<"$out" || fail "no hint: $out"
grep -qxF "wine: could not load kernel32.dll, status c0000135" "$wemu/wine-output.txt" ||
  fail "Wine's error output was not kept"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "GameSetting=1" "LastUsedRenderer=1"

# The play records' collections, in the --list format: favourites in list
# order, the recently played newest first; a game no longer listed is left out.
records="$XDG_DATA_HOME/VornFE/play.txt"
[ -z "$("$vornfe" --list --favourites)" ] || fail "favourites listed before any were recorded"
# The launches above were recorded as "Play" records them.
grep -qxF "49 Soul Edge (JP) SO3 Ver. A" <("$vornfe" --list --recent) || fail "--launch 49 was not recorded: $(cat "$records")"
rm "$records"
[ -z "$("$vornfe" --list --recent)" ] || fail "recent games listed with no records"
printf 'VornFE play records 1\nfolder\t%s/\ngame\thvnsgate\t1\t3\t600\ngame\tsouledga\t1\t1\t60\ngame\tsfex\t0\t2\t9\nrecent\thvnsgate\nrecent\tnotlisted\nrecent\tsfex\nfolder\t/other/\ngame\tts2\t1\t1\t1\n' \
  "$emu" > "$records"
[ "$("$vornfe" --list --favourites)" = "49 Soul Edge (JP) SO3 Ver. A
71 Heaven's Gate" ] || fail "--list --favourites: $("$vornfe" --list --favourites)"
[ "$("$vornfe" --list --recent)" = "71 Heaven's Gate
2 Street Fighter EX (US 961219)" ] || fail "--list --recent: $("$vornfe" --list --recent)"
for options in "--favourites" "--recent" "--list;--favourites;--recent"; do
  IFS=';' read -r -a args <<<"$options"
  set +e
  out=$("$vornfe" "${args[@]}" 2>&1)
  got=$?
  set -e
  [ "$got" = 2 ] || fail "$options exited with $got: $out"
done
# --launch counts a play and its time from the emulator's start to its end,
# and puts the game on top of the recent list; the other records stay.
echo 3.02 > "$emu/standin-sleep.txt"
out=$("$vornfe" --launch 49 2>&1) || fail "--launch 49 of a 3 s game failed: $out"
rm "$emu/standin-sleep.txt"
grep -qxF "$(printf 'game\tsouledga\t1\t2\t63')" "$records" || fail "the play was not recorded as 1 more and 3 s: $(cat "$records")"
[ "$("$vornfe" --list --recent)" = "49 Soul Edge (JP) SO3 Ver. A
71 Heaven's Gate
2 Street Fighter EX (US 961219)" ] || fail "--launch did not put the game on top: $("$vornfe" --list --recent)"
grep -qxF "$(printf 'game\tts2\t1\t1\t1')" "$records" || fail "another folder's records were lost: $(cat "$records")"
# A later version's records are not written over: said, and the game still starts.
cp "$records" "$tmp/records.kept"
sed -i '1s/.*/VornFE play records 9/' "$records"
cp "$records" "$tmp/records.later"
out=$("$vornfe" --launch 49 2>&1) || fail "--launch with a later version's records failed: $out"
grep -qF "vornfe: The play records in $records are in a form this version does not know" <<<"$out" || fail "not said: $out"
cmp "$records" "$tmp/records.later" || fail "a later version's records were rewritten"
cp "$tmp/records.kept" "$records"
# Records that cannot be read are said so, not shown as none.
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$tmp" && chmod -R a+rX "$emu" "$XDG_CONFIG_HOME" && chmod 600 "$records" && chmod a+rx "$(dirname "$records")" "$XDG_DATA_HOME"
  set +e
  out=$(XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "$vornfe" --list --recent 2>&1)
  got=$?
  set -e
  [ "$got" = 1 ] || fail "unreadable records exited with $got: $out"
  grep -qF "vornfe: The play records in $records cannot be read." <<<"$out" || fail "unreadable records: $out"
fi

# A real 32-bit Windows program on Debian's 64-bit-only Wine: refused before
# Wine starts, with the commands that add 32-bit Wine.
if [ -z "$windows32" ]; then
  echo "SKIPPED the 32-bit Windows program: no i686 MinGW-w64 compiler built one"
elif [ ! -x /usr/lib/wine/wine64 ] || [ -e /usr/lib/wine/wine ]; then
  echo "SKIPPED the 32-bit Windows program: this Wine is not Debian's 64-bit-only one"
else
  pemu="$tmp/emu32"
  mkdir -p "$pemu"
  cp "$windows32" "$pemu/Vorn.exe"
  store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$pemu" "WineCommand=/usr/lib/wine/wine64" "WinePrefix=$tmp/prefix32"
  number=$("$vornfe" --list | awk 'NR == 1 { print $1 }')  # reads the whole list: no SIGPIPE
  set +e
  out=$("$vornfe" --launch "$number" 2>&1)
  got=$?
  set -e
  [ "$got" = 1 ] || fail "a 32-bit program on 64-bit-only Wine exited with $got: $out"
  grep -qxF "ERROR: $pemu/Vorn.exe is a 32-bit Windows program, and this Wine (/usr/lib/wine/wine64) runs only 64-bit ones. To add 32-bit Wine, run as root:" <<<"$out" ||
    fail "not told that Wine runs only 64-bit programs: $out"
  for command in "dpkg --add-architecture i386" "apt-get update" "apt-get install wine wine64 wine32:i386"; do
    grep -qxF "    $command" <<<"$out" || fail "'$command' was not shown: $out"
  done
  grep -qF "Started" <<<"$out" && fail "it says it started: $out"
  [ ! -e "$tmp/prefix32" ] || fail "Wine was started"
  store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "GameSetting=1" "LastUsedRenderer=1"
fi

# Portable mode: a VornFE.ini beside the program is the store.
mkdir -p "$tmp/stick"
cp "$vornfe" "$tmp/stick/vornfe"
printf '[Settings]\nAppPath=%s\nListAvailableGames=1\n' "$emu" > "$tmp/stick/VornFE.ini"
mkdir -p "$emu/roms" && echo rom > "$emu/roms/sfex.zip"
[ "$("$tmp/stick/vornfe" --list)" = "2 Street Fighter EX (US 961219)
3 Street Fighter EX (JP 961130)" ] || fail "portable mode did not use the file beside the program: $("$tmp/stick/vornfe" --list)"
echo "PASS"
