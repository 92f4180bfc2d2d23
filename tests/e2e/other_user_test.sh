#!/usr/bin/env bash
# What another local user ("nobody"; the test runs as root) can leave in the
# launcher's way. A socket that user serves, found where a second start looks
# for the running window, is told nothing and not believed. A FIFO left as
# the launch lock or the history's lock ends "--launch" and "--restore" with
# a message, never a wait for a writer (for a user who may not write the
# FIFO it was once opened read-only, which blocks until someone writes).
# Another user's runtime folder never reaches the emulator's environment.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
vornfe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR
chmod 755 "$tmp"
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"

emu="$tmp/emu"
make_emulator "$emu" 651264   # release 1.02
game="49 Soul Edge (JP) SO3 Ver. A"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "GameSetting=1" "LastUsedVersion=1.02"
mkdir -p "$emu/cfg"
printf 'own controller\r\n' > "$emu/cfg/${game}_controller.cfg"
printf 'global controller\r\n' > "$emu/controller.cfg"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to act as another user"; exit 0; }

# The planted socket, served by nobody, under the name the second start
# looks for now and the one it looked for beside the lock before.
mkdir -p "$XDG_CONFIG_HOME/VornFE" "$XDG_CACHE_HOME/VornFE"
chmod 700 "$XDG_CACHE_HOME/VornFE"
name=$(/usr/bin/python3 -c '
import sys
h = 14695981039346656037
for c in sys.argv[1].encode():
    h = ((h ^ c) * 1099511628211) % 2**64
print("vornfe-%016x.socket" % h)' "$XDG_CONFIG_HOME/VornFE/VornFE.lock")
planted="$tmp/planted"
mkdir "$planted"; chown nobody "$planted"
runuser -u nobody -- /usr/bin/python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1] + "/s.socket"); s.listen(4); s.settimeout(15)
with open(sys.argv[1] + "/heard", "ab") as heard:
    for _ in range(3):
        try:
            c, _ = s.accept()
        except socket.timeout:
            break
        c.settimeout(1)
        try:
            heard.write(c.recv(256)); heard.flush()
        except socket.timeout:
            pass
        try:
            c.sendall(b"taken \x1b]0;owned\x07" b"49 Soul Edge (JP) SO3 Ver. A\n")
        except OSError:
            pass  # the client hung up without a word
        c.close()
' "$planted" & server=$!
wait_until 5 test -S "$planted/s.socket" || fail "the other user's server did not start"
mv "$planted/s.socket" "$XDG_CACHE_HOME/VornFE/$name"
ln "$XDG_CACHE_HOME/VornFE/$name" "$XDG_CONFIG_HOME/VornFE/VornFE.socket"
set +e
out=$(cd "$tmp" && timeout 30 "$vornfe" --launch 49 2>&1); status=$?
set -e
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
! grep -qF "Started by the running launcher's window" <<<"$out" || fail "the other user's answer was believed: $out"
[ "$status" = 0 ] && grep -qF "Started with output to $emu/output.txt" <<<"$out" || fail "--launch 49 did not run by itself ($status): $out"
[ ! -s "$planted/heard" ] || fail "the other user heard: $(cat -v "$planted/heard")"
rm -f "$XDG_CACHE_HOME/VornFE/$name" "$XDG_CONFIG_HOME/VornFE/VornFE.socket"

# That launch kept the global controller file: the history and its lock exist.
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
sleep 2.5   # the launch's check is over and its lock given back
history_lock=$(find "$XDG_DATA_HOME" -name lock -type f)
[ -n "$history_lock" ] || fail "no history lock in $XDG_DATA_HOME"
printf 'before\r\n' > "$emu/controller.cfg"
rm -f "$emu/VornFE.bat" "$history_lock" "$emu/VornFE-launch.lock"
mkfifo -m 644 "$emu/VornFE-launch.lock" "$history_lock"

as_other=(env XDG_CACHE_HOME="$tmp/cache-other" setpriv --reuid=nobody --regid=nogroup --clear-groups)
mkdir "$tmp/cache-other"; chown nobody "$tmp/cache-other"
# A shared emulator folder that user may write in: a refused launch writes
# nothing all the same, and a restore gets as far as the history's lock.
chown nobody "$emu" "$emu/controller.cfg"

set +e
out=$(cd "$tmp" && timeout 20 "${as_other[@]}" "$vornfe" --launch 49 2>&1); status=$?
set -e
[ "$status" != 124 ] || fail "--launch hung on a FIFO lock"
[ "$status" = 1 ] || fail "--launch with a FIFO lock exited with $status: $out"
grep -qxF "vornfe: $emu/VornFE-launch.lock is not a regular file (a FIFO, device, socket or link), so no launch can hold it; nothing was started. Remove it and try again." <<<"$out" \
  || fail "--launch with a FIFO lock said: $out"
[ ! -e "$emu/VornFE.bat" ] || fail "a refused launch wrote VornFE.bat"
[ "$(cat "$emu/controller.cfg")" = $'before\r' ] || fail "a refused launch copied the controller file"

set +e
out=$(cd "$tmp" && timeout 20 "${as_other[@]}" "$vornfe" --restore controller.cfg 1 2>&1); status=$?
set -e
[ "$status" != 124 ] || fail "--restore hung on a FIFO history lock"
grep -qF "cannot be kept in the history (the history's lock" <<<"$out" || fail "--restore with a FIFO history lock said: $out"

# The emulator's runtime folder: with XDG_RUNTIME_DIR unset, another user's
# open runtime-<user> folder in the temporary folder never reaches it, nor
# does a runtime folder others may write in; a missing one is made the
# user's own (0700) and passed on.
emu2="$tmp/emu2"
make_emulator "$emu2" 651264
sed -i '2i printf "%s\\n" "${XDG_RUNTIME_DIR-unset}" > "$(dirname "$0")/runtime.txt"' "$emu2/Vorn.exe"
truncate -s 651264 "$emu2/Vorn.exe"
export TMPDIR="$tmp/tmpdir"
mkdir -p "$TMPDIR"
runtime="$TMPDIR/runtime-$(id -un)"
mkdir -m 777 "$runtime"; chown nobody "$runtime"; chmod 777 "$runtime"
mkdir -m 777 "$tmp/open-runtime"
for case in "foreign" "open"; do
  rm -f "$emu2/runtime.txt"
  if [ "$case" = open ]; then given=(env XDG_RUNTIME_DIR="$tmp/open-runtime"); else given=(env); fi
  out=$(cd "$tmp" && timeout 30 "${given[@]}" "$vornfe" --emulator-folder "$emu2" --launch 3 2>&1) \
    || fail "--launch 3 with a $case runtime folder failed: $out"
  wait_until 10 has_whole_line "$emu2/runtime.txt" || fail "the stand-in did not note its runtime folder"
  [ "$(cat "$emu2/runtime.txt")" = unset ] || fail "the emulator was given the $case runtime folder $(cat "$emu2/runtime.txt")"
done
rm -rf "$runtime" "$emu2/runtime.txt"
out=$(cd "$tmp" && timeout 30 "$vornfe" --emulator-folder "$emu2" --launch 3 2>&1) || fail "--launch 3 failed: $out"
wait_until 10 has_whole_line "$emu2/runtime.txt" || fail "the stand-in did not note its runtime folder"
[ "$(cat "$emu2/runtime.txt")" = "$runtime" ] || fail "the emulator's runtime folder was $(cat "$emu2/runtime.txt")"
[ "$(stat -c '%u %a' "$runtime")" = "$(id -u) 700" ] || fail "$runtime was made $(stat -c '%u %a' "$runtime")"
echo "PASS"
