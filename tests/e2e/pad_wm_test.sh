#!/usr/bin/env bash
# The pad against real windows: the form tests that need an X server and a
# window manager (ending a game with the held combination, a late error read
# and closed in arcade mode), run under Xvfb with openbox.
# Usage: pad_wm_test.sh UI_TESTS STANDIN_WINDOW_PROGRAM
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
openbox --sm-disable >/dev/null 2>&1 & wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$tmp"' EXIT
wait_until 30 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
export XDG_CONFIG_HOME="$tmp/config"
out="$tmp/out.txt"
status=0
QT_QPA_PLATFORM=xcb VORNFE_STANDIN_WINDOW="$2" "$1" --gtest_filter='PadUnderWindowManager.*' >"$out" 2>&1 || status=$?
cat "$out"
[ "$status" = 0 ] || fail "the tests failed"
# A run that skipped them would prove nothing.
! grep -q '^\[  SKIPPED \]' "$out" || fail "tests were skipped under X"
grep -q '^\[       OK \] PadUnderWindowManager\.' "$out" || fail "none of the tests ran"
echo "PASS"
