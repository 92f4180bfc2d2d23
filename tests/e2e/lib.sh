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

wait_for_file() {
  local file="$1" limit="${2:-20}"
  for _ in $(seq 1 $((limit * 10))); do
    [ -s "$file" ] && return 0
    sleep 0.1
  done
  return 1
}

# press WINDOW KEYS...: focuses the window and types the keys through XTEST.
press() {
  local win="$1"; shift
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.2
  xdotool key --delay 80 "$@"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
