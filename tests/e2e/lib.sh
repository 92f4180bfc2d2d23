# Shared by the end-to-end tests and the demo: emulator folders with the
# stand-in emulator, and driving the real launcher under Xvfb.
here_lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fixtures="$here_lib/../fixtures"

# e2e_begin SCRIPT ARGS...: runs the test again under an X server of its own,
# then gives it a temporary folder `tmp` and a launcher process `pid` that are
# cleaned up when it ends.
e2e_begin() {
  if [ -z "${VORNFE_E2E_INNER:-}" ]; then
    VORNFE_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$@"
  fi
  tmp=$(mktemp -d)
  # The history of the emulator's files stays in the test's folder too.
  export XDG_DATA_HOME="$tmp/data"
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
}

# make_emulator FOLDER LENGTH: the stand-in padded to LENGTH bytes, so release detection sees it.
make_emulator() {
  local folder="$1" length="$2"
  mkdir -p "$folder"
  cp "$fixtures/standin-emulator.sh" "$folder/Vorn.exe"
  local size
  size=$(stat -c %s "$folder/Vorn.exe")
  # The padding is one comment line after "exit 0"; the shell never reads it.
  head -c $((length - size - 1)) /dev/zero | tr '\0' '#' >> "$folder/Vorn.exe"
  printf '\n' >> "$folder/Vorn.exe"
  chmod +x "$folder/Vorn.exe"
}

# store_ini CONFIG_HOME LINES...: writes the launcher's INI store.
store_ini() {
  local home="$1"; shift
  mkdir -p "$home/VornFE"
  printf '%s\n' "$@" > "$home/VornFE/VornFE.ini"
}

# wait_for_window NAME_REGEX [SECONDS]: prints the window ids found.
wait_for_window() {
  local name="$1" limit="${2:-20}" ids
  for _ in $(seq 1 $((limit * 10))); do
    ids=$(xdotool search --onlyvisible --name "$name" 2>/dev/null) && [ -n "$ids" ] && { echo "$ids"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; fails after
# SECONDS. COMMAND runs anew each time, so it is a command or function, not a
# test of a text expanded once.
wait_until() {
  local limit="$1"; shift
  for _ in $(seq 1 $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A file holding at least one whole line: not empty and ending in a line end.
has_whole_line() { [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]; }

# wait_for_standin FOLDER [SECONDS]: waits until the stand-in in FOLDER has
# recorded its arguments and, last, its working folder.
wait_for_standin() {
  wait_until "${2:-20}" has_whole_line "$1/standin-cwd.txt" && has_whole_line "$1/standin-args.txt"
}

# wait_for_exit PID [SECONDS]: waits until the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_for_exit() { wait_until "${2:-5}" ended "$1"; }

# exit_launcher WINDOW PID: File > Exit. Keys wait in the queue behind any
# handler still running, so once the launcher has ended everything pressed
# before has been handled.
exit_launcher() {
  press "$1" alt+f x
  wait_for_exit "$2" 10
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# press WINDOW KEYS...: focuses the window and types the keys through XTEST.
press() {
  local win="$1"; shift
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  wait_until 2 has_focus "$win" || true
  xdotool key --delay 80 "$@"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
