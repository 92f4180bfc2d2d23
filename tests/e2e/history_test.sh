#!/usr/bin/env bash
# The history on the command line of the real program: the launch's copy of a
# game's controller file keeps the global one, "--history" lists it,
# "--restore" writes it back and can be undone, wrong files and versions are
# refused, a restore that would lose the file's bytes needs "--force", a
# history this user may not read says so; the store lives in the data folder,
# or beside a portable store.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
vornfe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
tab=$'\t'

emu="$tmp/emu"
make_emulator "$emu" 651264   # release 1.02
game="49 Soul Edge (JP) SO3 Ver. A"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "GameSetting=1" "LastUsedVersion=1.02"
mkdir -p "$emu/cfg"
printf 'own controller\r\n' > "$emu/cfg/${game}_controller.cfg"
printf 'global controller\r\n' > "$emu/controller.cfg"

[ -z "$("$vornfe" --history)" ] || fail "a new history lists versions"
"$vornfe" --launch 49 >/dev/null || fail "--launch 49 failed"
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
[ "$(cat "$emu/controller.cfg")" = $'own controller\r' ] || fail "the per-game controller file was not copied"

line_re="^controller\\.cfg${tab}1${tab}[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}${tab}launch\$"
out=$("$vornfe" --history)
[ "$(wc -l <<<"$out")" = 1 ] && grep -qE "$line_re" <<<"$out" || fail "--history printed: $out"
[ -n "$(find "$XDG_DATA_HOME/VornFE/history" -name '*.version')" ] || fail "no version in the data folder"
[ -z "$(find "$emu" -name '*.version' -o -name 'name' -o -name 'folder')" ] || fail "the history wrote into the emulator folder"

out=$("$vornfe" --restore controller.cfg 1) || fail "--restore failed: $out"
grep -qF "Restored version 1 of $emu/controller.cfg" <<<"$out" || fail "--restore printed: $out"
[ "$(cat "$emu/controller.cfg")" = $'global controller\r' ] || fail "version 1 was not written back"
out=$("$vornfe" --history)
[ "$(head -n 1 <<<"$out" | cut -f 1,2,4)" = "controller.cfg${tab}2${tab}restore" ] || fail "the restore kept no version: $out"
"$vornfe" --restore controller.cfg 2 >/dev/null || fail "undoing the restore failed"
[ "$(cat "$emu/controller.cfg")" = $'own controller\r' ] || fail "the restore was not undone"

# options | exit status | a line the output must hold
cases=(
  "--restore nothing.cfg 1|1|vornfe: the history holds no file 'nothing.cfg'"
  "--restore controller.cfg 99|1|vornfe: the history of 'controller.cfg' holds no version 99"
  "--restore controller.cfg x|2|vornfe: --restore needs a version id from --history, not 'x'"
  "--restore controller.cfg|2|vornfe: --restore needs a file and a version"
  "--restore|2|Missing value after '--restore'"
  "--history stray|2|unexpected argument 'stray'"
  "--help|0|--restore <FILE VERSION>"
)
for case in "${cases[@]}"; do
  IFS='|' read -r options status expected <<<"$case"
  set +e
  # shellcheck disable=SC2086
  out=$(timeout 20 "$vornfe" $options 2>&1)
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "'$options' exited with $got, not $status: $out"
  grep -qF -- "$expected" <<<"$out" || fail "'$options' did not print '$expected': $out"
done
[ "$(cat "$emu/controller.cfg")" = $'own controller\r' ] || fail "a refused restore changed the file"

# Bytes over the history's bound cannot be kept: the restore refuses, and
# only --force writes over them.
head -c 21000000 /dev/zero | tr '\0' k > "$emu/controller.cfg"
cp "$emu/controller.cfg" "$tmp/big"
set +e
out=$("$vornfe" --restore controller.cfg 1 2>&1)
got=$?
set -e
[ "$got" = 1 ] || fail "a restore over 21 MB exited with $got: $out"
grep -qF "vornfe: nothing was restored: what $emu/controller.cfg holds now cannot be kept in the history (it is larger than the history's bound of 20 MB); --force restores all the same and loses it." <<<"$out" \
  || fail "the refused restore printed: $out"
cmp -s "$emu/controller.cfg" "$tmp/big" || fail "a refused restore changed the 21 MB file"
out=$("$vornfe" --restore controller.cfg 1 --force 2>&1) || fail "--force failed: $out"
grep -qF "could not be kept in the history" <<<"$out" || fail "--force did not say the bytes were lost: $out"
[ "$(cat "$emu/controller.cfg")" = $'global controller\r' ] || fail "--force did not restore"
set +e
out=$("$vornfe" --history --force 2>&1)
got=$?
set -e
[ "$got" = 2 ] && grep -qF -- "--force goes with --restore" <<<"$out" || fail "--force without --restore: $got $out"

# A history this user may not read is told, not shown as empty (as an
# unprivileged user when the test runs as root, who may read anything).
unprivileged=()
if [ "$(id -u)" = 0 ]; then unprivileged=(setpriv --reuid=nobody --regid=nogroup --clear-groups); chmod 755 "$tmp"; fi
chmod 000 "$XDG_DATA_HOME/VornFE/history"
for options in "--history" "--restore controller.cfg 1"; do
  set +e
  # shellcheck disable=SC2086
  out=$("${unprivileged[@]}" "$vornfe" $options 2>&1)
  got=$?
  set -e
  [ "$got" = 1 ] || fail "'$options' on an unreadable history exited with $got: $out"
  [ "$out" = "vornfe: $XDG_DATA_HOME/VornFE/history cannot be read (permission denied)" ] \
    || fail "'$options' on an unreadable history printed: $out"
done
chmod 755 "$XDG_DATA_HOME/VornFE/history"

# Portable mode: the history is beside the store file, not in the data folder.
mkdir -p "$tmp/stick"
cp "$vornfe" "$tmp/stick/vornfe"
printf '[Settings]\nAppPath=%s\nGameSetting=1\nLastUsedVersion=1.02\n' "$emu" > "$tmp/stick/VornFE.ini"
printf 'global again\r\n' > "$emu/controller.cfg"
rm -f "$emu/standin-args.txt" "$emu/standin-cwd.txt"
before=$(find "$XDG_DATA_HOME" -name '*.version' | wc -l)
"$tmp/stick/vornfe" --launch 49 >/dev/null || fail "portable --launch failed"
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
out=$("$tmp/stick/vornfe" --history)
grep -qE "^controller\\.cfg${tab}1${tab}.*${tab}launch\$" <<<"$out" || fail "portable --history printed: $out"
[ -n "$(find "$tmp/stick/VornFE-history" -name '*.version')" ] || fail "no history beside the portable store"
[ "$(find "$XDG_DATA_HOME" -name '*.version' | wc -l)" = "$before" ] || fail "portable mode wrote to the data folder"
echo "PASS"
