#!/usr/bin/env bash
# End-to-end run of vornfe.exe under Wine, in a fresh prefix, on an X display
# (scripts/check-windows runs it under Xvfb): the main window and its client
# size, every dialog (screenshots), "Play" through VornFE.bat and cmd on a
# Windows stand-in emulator of release 1.02's length, its ERROR line in the
# message box, the preferences in the registry after File > Exit, the command
# line typed in cmd (vornfe.com: output, exit status, a folder name outside
# the code page, a start the batch file could not make), the stand-in's
# window hosted in the background window, a second start handing its game to
# the first through the named pipe, and arcade mode covering the screen.
# Usage: scripts/windows_e2e.sh BUILD_DIR
#   BUILD_DIR: a cross build holding vornfe.exe, standin_emulator_small.exe,
#   standin_window.exe and windows_probe.exe (scripts/check-windows builds them). The program runs from the zip of
#   scripts/package-windows where that script exists, else from a folder made
#   the same way here. Screenshots go to BUILD_DIR/e2e/shots.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
qt="${VORNFE_QT_WINDOWS:-$HOME/.cache/vornfe/qt-6.4.2-mingw64}"
out="$build/e2e"
rm -rf "$out"
mkdir -p "$out/shots" "$out/elsewhere"
shots="$out/shots"

wine=$(command -v wine64 || command -v wine || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

failures=0
check() {  # check WHAT COMMAND...: one line a check
  local what="$1"; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
equal() {  # equal WHAT EXPECTED SEEN
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1 -- expected '$2', seen '$3'"; failures=$((failures + 1)); fi
}

# --- the program folder: the zip's contents, or the same files gathered here.
# Its name holds a character outside ASCII, as many users' folders do.
app="$out/Jeux vidéo/VornFE"
if [ -x "$here/scripts/package-windows" ]; then
  "$here/scripts/package-windows" "$build" "$out/zip" >"$out/package.log"
  mkdir -p "$app"
  (cd "$app" && unzip -q "$out"/zip/VornFE-*-win64.zip)
  app=$(dirname "$(find "$app" -name vornfe.exe | head -1)")
else
  mkdir -p "$app/platforms" "$app/styles"
  cp "$build/vornfe.exe" "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$app/"
  cp "$qt/plugins/platforms/qwindows.dll" "$app/platforms/"
  cp "$qt"/plugins/styles/*.dll "$app/styles/"
  cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/{libstdc++-6,libgcc_s_seh-1}.dll \
     /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$app/"
fi
# The emulator lives beside the launcher: the stand-in padded with zeros to
# release 1.02's length, which prints what print.txt holds. It takes the C++
# runtime from its DLLs (a static one would not fit in the length).
cp "$build/standin_emulator_small.exe" "$app/Vorn.exe"
[ "$(stat -c %s "$app/Vorn.exe")" -lt 651264 ] || { echo "FAIL the stand-in is longer than release 1.02"; exit 1; }
truncate -s 651264 "$app/Vorn.exe"
for dll in /usr/lib/gcc/x86_64-w64-mingw32/12-posix/{libstdc++-6,libgcc_s_seh-1}.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll; do
  [ -f "$app/$(basename "$dll")" ] || cp "$dll" "$app/"
done
cp "$build/standin_window.exe" "$app/"
probe="$build/windows_probe.exe"
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }
appw=$(winpath "$app")

# --- a fresh prefix; Wine's server stays up between the starts
export WINEPREFIX="$out/prefix" WINEDEBUG=-all LANG=C.UTF-8
unset LC_ALL
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
# A window manager, as a desktop has: it gives the focus to the window
# activated, where Wine's unmanaged windows would each fight for it.
wm=""
if command -v openbox >/dev/null; then
  openbox --sm-disable </dev/null >/dev/null 2>&1 &
  wm=$!
fi
trap '"$wineserver" -k 2>/dev/null || true; [ -n "$wm" ] && kill "$wm" 2>/dev/null || true' EXIT
key='HKCU\Software\VB and VBA Program Settings\VornFE'

pid=""
start_launcher() {  # start_launcher LOG ARGS...
  local log="$1"; shift
  (cd "$out/elsewhere" && exec "$wine" "$app/vornfe.exe" "$@" </dev/null >"$log" 2>&1) &
  pid=$!
}
window_of() {  # window_of NAME_REGEX [SECONDS]: the first visible X window of that name
  local id
  for _ in $(seq 1 $((${2:-30} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
press() {  # press WINDOW KEYS...
  local win="$1"; shift
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win" 2>/dev/null || true
  sleep 0.3
  xdotool key --delay 100 "$@"
}
shot() { import -window root "$shots/$1.png"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_until() {
  local limit="$1"; shift
  for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
probe_value() { sed -n "s/^$1=//p" <<<"$2" | tr -d '\r'; }
has_line() { [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]; }
reg_value() {  # reg_value SECTION NAME: "TYPE VALUE"
  "$wine" reg query "$key\\$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = ""; sub(/^ +/, ""); print }'
}

# --- 1. the main window
t0=$(date +%s.%N)
start_launcher "$out/first.log"
main=$(window_of '^Vorn Front-End 2\.03$' 60) || { echo "FAIL the main window did not open"; cat "$out/first.log"; exit 1; }
echo "     main window up $(echo "$(date +%s.%N) - $t0" | bc | cut -c1-4) s after the start (fresh prefix)"
sleep 1
shot main-window
info=$("$wine" "$probe" window "Vorn Front-End 2.03" 5 | tr -d '\r')
client=$(probe_value client "$info")
# 4950 twips are 330 pixels; the height is the menu bar's over 1515 twips (101 pixels).
check "the client area is 330 pixels wide, 101 below the menu bar ($client)" \
  bash -c '[[ "$1" =~ ^330x([0-9]+)$ ]] && h=${BASH_REMATCH[1]} && [ "$h" -gt 101 ] && [ "$h" -le 135 ]' _ "$client"
grep -q "SetProcessDpiAwarenessContext" "$out/first.log" && echo "     Qt said: $(grep -m1 SetProcessDpiAwarenessContext "$out/first.log")"

# --- 2. each dialog: opened by its key, photographed, closed by Escape
dialog() {  # dialog NAME KEY TITLE_REGEX
  press "$main" "$2"
  local id
  if id=$(window_of "$3" 20); then
    sleep 1
    shot "$1"
    echo "ok   $1 opens ($2): $(xdotool getwindowname "$id")"
    press "$id" Escape
    wait_until 10 bash -c '[ "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l)" = 0 ]' _ "$3" ||
      { echo "FAIL $1 did not close"; failures=$((failures + 1)); }
  else
    echo "FAIL $1 did not open ($2)"; failures=$((failures + 1)); shot "$1-missing"
  fi
}
dialog video-dialog F2 '^Texture Filtering$'
dialog controller-dialog F3 'Vorn Controller Configurator$'
dialog setup-dialog F8 '^Vorn Config$'
dialog about-box F1 '^VoRn Front End$'

# --- 3. Play: VornFE.bat and cmd start the stand-in; its ERROR line is shown
printf 'stand-in: ERROR: no such rom set\r\n' >"$app/print.txt"
rm -f "$app/args.txt" "$app/cwd.txt"
press "$main" Return
check "the stand-in ran through the batch file" wait_until 30 has_line "$app/cwd.txt"
# cmd reads the batch file in the console's code page (437 here); the
# stand-in records its folder in UTF-8 (the C++ runtime's paths).
# The start-up wrote vorn.cfg for the release found, so it is passed too.
line="\"$appw\\Vorn.exe\" 1"
[ -s "$app/vorn.cfg" ] && line="$line --use-config-file=\"$appw\\vorn.cfg\""
equal "VornFE.bat holds the one line" "$line >output.txt" "$(iconv -f CP437 -t UTF-8 "$app/VornFE.bat" | tr -d '\r\n')"
equal "the batch line ends in CR LF" '0d0a' "$(tail -c 2 "$app/VornFE.bat" | od -An -tx1 | tr -d ' \n')"
equal "its argument is the game number" "1" "$(head -1 "$app/args.txt" 2>/dev/null)"
equal "it ran in the emulator folder" "$appw" "$(tr -d '\r\n' <"$app/cwd.txt" 2>/dev/null)"
if box=$(window_of '^Vorn Front-End 2\.03$' 10 >/dev/null; wait_until 10 bash -c '[ "$(xdotool search --onlyvisible --name "^Vorn Front-End 2\.03$" | wc -l)" -ge 2 ]' &&
         xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' | grep -vx "$main" | head -1); then
  sleep 0.5
  shot error-message
  press "$box" ctrl+c
  sleep 0.5
  text=$("$wine" "$probe" clipboard | tr -d '\r')
  check "the message box shows the ERROR line" grep -q 'stand-in: ERROR: no such rom set' <<<"$text"
  press "$box" Return
else
  echo "FAIL no message box came"; failures=$((failures + 1)); shot error-missing
fi

# --- 4. a second start hands its game to the first through the named pipe
rm -f "$app/args.txt" "$app/cwd.txt" "$app/print.txt"
second=$( (cd "$out/elsewhere" && "$wine" "$app/vornfe.exe" --launch 7 </dev/null 2>&1) | tr -d '\r'; echo "status ${PIPESTATUS[0]}")
check "the second start ends at once, handing game 7 over ($(head -1 <<<"$second"))" grep -q '^status 0$' <<<"$second"
check "the first launcher started game 7" wait_until 30 has_line "$app/cwd.txt"
equal "the stand-in got 7" "7" "$(head -1 "$app/args.txt" 2>/dev/null)"
equal "one launcher window only" "1" "$(windows_named '^Vorn Front-End 2\.03$')"

# --- 5. File > Exit writes the preferences into the registry
press "$main" alt+f
sleep 0.5
shot file-menu
xdotool key x
check "File > Exit ends the launcher" wait_until 20 ended "$pid"
"$wine" reg query "$key\\Settings" >"$out/registry.txt" 2>&1 || true
equal "LastUsedVersion" "REG_SZ 1.02" "$(reg_value Settings LastUsedVersion | tr -s ' ')"
equal "LastUsedRenderer" "REG_SZ 0" "$(reg_value Settings LastUsedRenderer | tr -s ' ')"
check "LastUsedGame is stored" bash -c '[[ "$1" =~ ^REG_SZ\ +[0-9]+$ ]]' _ "$(reg_value Settings LastUsedGame)"
check "every value is REG_SZ" bash -c '! grep -E "^ +[A-Za-z]+ +REG_" "$1" | grep -qv REG_SZ' _ "$out/registry.txt"

# --- 5b. the command line typed in cmd: "vornfe" is vornfe.com beside vornfe.exe
# Typed (cmd reading its input), as a user would: cmd waits for a console
# program only, so vornfe.exe alone would print nothing here and leave 0.
typed() {  # typed LOG TEXT: TEXT typed into cmd in the program folder; prints the status cmd then has
  local log="$1"
  printf '%s\r\necho status %%errorlevel%%\r\n' "$2" >"$log.in"
  (cd "$app" && "$wine" cmd <"$log.in" >"$log.out" 2>"$log.err") || true
  tr -d '\r' <"$log.out" >"$log"; tr -d '\r' <"$log.err" >>"$log"
  LC_ALL=C sed -n 's/.*>status \([0-9]*\)$/\1/p' "$log" | tail -1
}
equal "vornfe --list typed in cmd returns 0" 0 "$(typed "$out/cmd-list.txt" 'vornfe --list')"
check "and prints the games ($(grep -c '^[0-9][0-9]* ' "$out/cmd-list.txt") lines)" \
  bash -c '[ "$(grep -c "^[0-9][0-9]* " "$1")" -ge 20 ]' _ "$out/cmd-list.txt"
equal "an unknown option typed in cmd returns 2" 2 "$(typed "$out/cmd-unknown.txt" 'vornfe --no-such-option')"
check "and says which" grep -q "Unknown option 'no-such-option'" "$out/cmd-unknown.txt"
# With no command-line action it is the window, and cmd is back at its prompt while it is open.
printf 'vornfe\r\necho status %%errorlevel%%\r\n' >"$out/cmd-window.in"
(cd "$app" && exec "$wine" cmd <"$out/cmd-window.in" >"$out/cmd-window.out" 2>&1) &
typed_cmd=$!
if main=$(window_of '^Vorn Front-End 2\.03$' 60); then
  check "vornfe typed in cmd opens the window and cmd goes on at once" wait_until 20 ended "$typed_cmd"
  check "with status 0" grep -q '>status 0' "$out/cmd-window.out"
  press "$main" alt+f x
  wait_until 20 bash -c '[ "$(xdotool search --onlyvisible --name "^Vorn Front-End 2\.03$" | wc -l)" = 0 ]' ||
    echo "     (the window typed in cmd did not close)"
else
  echo "FAIL vornfe typed in cmd opened no window"; failures=$((failures + 1))
fi
kill "$typed_cmd" 2>/dev/null || true
# Given to cmd as arguments (Wine passes them on in UTF-16; typed, they
# would pass through the console's code page first).
in_cmd() {  # in_cmd LOG ARGS...: cmd /c vornfe ARGS in the program folder; prints the exit status
  local log="$1" rc=0; shift
  (cd "$app" && "$wine" cmd /c vornfe "$@" </dev/null >"$log.out" 2>"$log.err") || rc=$?
  tr -d '\r' <"$log.out" >"$log"; tr -d '\r' <"$log.err" >>"$log"
  echo "$rc"
}
# A folder name outside the ANSI code page (1252 here) reaches the program whole.
far="$out/日本 é"
mkdir -p "$far"
cp "$app/Vorn.exe" "$far/"
equal "--emulator-folder with a name outside the code page returns 0" 0 \
  "$(in_cmd "$out/cmd-far.txt" --emulator-folder "$(winpath "$far")" --list)"
check "and lists that folder's games" bash -c '[ "$(grep -c "^[0-9][0-9]* " "$1")" -ge 20 ]' _ "$out/cmd-far.txt"
# A start the batch file cannot make is told, with status 1: a 32-bit program
# on a 64-bit-only Wine, or (where Wine runs 32-bit programs) one whose DLLs
# (the 32-bit C++ runtime) are missing.
if i686=$(command -v i686-w64-mingw32-g++-posix || command -v i686-w64-mingw32-g++); then
  bits32="$out/thirty-two"
  mkdir -p "$bits32"
  "$i686" -Os -s "$here/tests/fixtures/standin_emulator.cpp" -o "$bits32/Vorn.exe"
  truncate -s 651264 "$bits32/Vorn.exe"
  equal "--launch of a program the batch file cannot start returns 1" 1 \
    "$(in_cmd "$out/cmd-failed-start.txt" --emulator-folder "$(winpath "$bits32")" --launch 1)"
  check "and says the batch file could not start it ($(grep -m1 ERROR "$out/cmd-failed-start.txt"))" \
    grep -q '^ERROR: the batch file could not start .*Vorn.exe (status ' "$out/cmd-failed-start.txt"
else
  echo "     (no failed start checked: no 32-bit MinGW-w64 compiler)"
fi

# --- 6. "&Use Background Graphic": the stand-in's window is hosted
start_launcher "$out/bezel.log"
main=$(window_of '^Vorn Front-End 2\.03$' 60) || { echo "FAIL the main window did not open again"; exit 1; }
sleep 1
press "$main" alt+o u
bezel_stored() { [ -n "$(reg_value Settings Bezel)" ]; }
wait_until 10 bezel_stored || true
equal "the menu entry writes Bezel at once" "REG_SZ True" "$(reg_value Settings Bezel | tr -s ' ')"
caption="VoRn 2002 0.9-beta stand-in"
printf '%s\r\n' "$caption" >"$app/window.txt"
rm -f "$app/args.txt" "$app/cwd.txt"
press "$main" Return
if bg=$(window_of '^VoRn$' 30); then
  hosted=""
  for _ in $(seq 1 40); do
    hosted=$("$wine" "$probe" window "$caption" 2 2>/dev/null | tr -d '\r') || true
    grep -q '^parent=child of VoRn$' <<<"$hosted" && break
    sleep 0.5
  done
  sleep 1
  shot background-window
  echo "$hosted" >"$out/hosted.txt"
  equal "the stand-in's window is a child of the background window" "child of VoRn" "$(probe_value parent "$hosted")"
  frame=$(probe_value frame "$hosted"); cap=$(probe_value caption_height "$hosted")
  # 640x480 by default: the caption and frame lie outside a box 8 pixels lower.
  equal "it lies with its caption and frame outside the box" \
    "$((1 - frame)),-$((frame + cap)) $((640 + 2 * frame))x$((480 + frame + cap))" "$(probe_value rect_in_parent "$hosted")"
  equal "the box is 640x472" "640x472" "$(probe_value parent_client "$hosted")"
  press "$bg" Escape
  check "Escape closes the background window" wait_until 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^VoRn$")" ]'
else
  echo "FAIL the background window did not open"; failures=$((failures + 1)); shot background-missing
fi
rm -f "$app/window.txt"
main=$(window_of '^Vorn Front-End 2\.03$' 10) && press "$main" alt+f x
wait_until 20 ended "$pid" || kill "$pid" 2>/dev/null || true

# --- 7. arcade mode covers the screen
start_launcher "$out/arcade.log" --arcade
if window_of '^VornFE Arcade Mode$' 60 >/dev/null; then
  sleep 1.5
  shot arcade-mode
  info=$("$wine" "$probe" window "VornFE Arcade Mode" 5 | tr -d '\r')
  equal "arcade mode covers the screen" "0,0 $(probe_value screen "$info")" "$(probe_value screen_rect "$info")"
  xdotool key Escape
else
  echo "FAIL arcade mode did not open"; failures=$((failures + 1)); shot arcade-missing
fi
kill "$pid" 2>/dev/null || true

echo "screenshots: $shots"
if [ "$failures" = 0 ]; then echo "windows end-to-end: PASSED"; else echo "windows end-to-end: $failures FAILED"; fi
[ "$failures" = 0 ]
