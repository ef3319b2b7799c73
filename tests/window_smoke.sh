#!/usr/bin/env bash
# The window program as a user meets it, under its own Xvfb and the session bus of the
# dbus-run-session around this script:
#   dbus-run-session -- bash tests/window_smoke.sh build/tavrin
# A folder on the command line is listed and Ctrl+Enter compresses it, printing nothing even
# for photos the encoder refuses; a second launch hands its photo and startup id over and
# exits 0 without a second window, which presents itself with the id; the close button ends
# the program with status 0 and no encoder running; the window reopens at the size it was left.
set -euo pipefail
tavrin=$(realpath "$1")
source "$(dirname "$0")/window_session.sh"
export NO_AT_BRIDGE=1

photo "$work/photos/a.jpg" 1
photo "$work/photos/b.jpg" 2
photo "$work/other/c.jpg" 3
# Photos libjxl refuses, with its own lines on standard error: they go to the program's log.
convert -size 160x120 -seed 4 plasma:fractal -colorspace CMYK "$work/photos/cmyk.jpg"
photo "$work/whole.jpg" 5
head -c 3000 "$work/whole.jpg" >"$work/photos/cut.jpg"

"$tavrin" "$work/photos" >"$work/out1" 2>&1 &
app_pid=$!
wait_for 150 one_window || fail "no window appeared"
win=$(windows)
[ "$(xdotool search --onlyvisible --class "$app_id")" = "$win" ] || fail "the window's class is not the app id"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool key ctrl+Return
wait_for 150 test -s "$work/photos/a.jxl" -a -s "$work/photos/b.jxl" ||
  fail "Ctrl+Enter did not compress the folder"

# A second launch from a launcher hands its photo and startup id over and ends at once; the
# window presents itself with the launch's id.
(cd "$work/other" && DESKTOP_STARTUP_ID=smoke-launch_TIME4242 "$tavrin" c.jpg) >"$work/out2" 2>&1 ||
  fail "second launch exited $?"
[ -s "$work/out2" ] && fail "second launch printed: $(cat "$work/out2")"
sleep 0.5
one_window || fail "a second window appeared"
xprop -id "$win" _NET_STARTUP_ID | grep -q '"smoke-launch_TIME4242"' ||
  fail "the window did not take the launch's startup id"
xdotool windowfocus --sync "$win"
sleep 0.2
xdotool key ctrl+Return
wait_for 150 test -s "$work/other/c.jxl" || fail "the handed-over photo was not listed"

# Resize, then close with the window's own close button (top right, "appmenu:close" or
# "menu:...close" alike put it there).
xdotool windowsize --sync "$win" 900 640
sleep 0.8  # the live save waits 400 ms after the last change
eval "$(xdotool getwindowgeometry --shell "$win")"
size_before="${WIDTH}x${HEIGHT}"
xdotool mousemove --sync $((X + WIDTH - 23)) $((Y + 20)) click 1
wait_for 100 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the close button did not end the program"
wait "$app_pid" && status=0 || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ -s "$work/out1" ] && fail "the program printed: $(cat "$work/out1")"
grep -q "lib/jxl" "$work/state/Tavrin/tavrin.log" || fail "libjxl's lines are not in the log"
pgrep -f "$work" >/dev/null && fail "an encoder outlived the program"
ls "$work/photos" "$work/other" | grep -q 'temp' && fail "temporary files were left"
test -s "$work/config/Tavrin/window-state.json" || fail "no window state was saved"

# It reopens at the size it was left.
"$tavrin" >"$work/out3" 2>&1 &
app_pid=$!
wait_for 150 one_window || fail "no window on the second start"
win=$(windows)
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "${WIDTH}x${HEIGHT}" = "$size_before" ] || fail "reopened at ${WIDTH}x${HEIGHT}, left at $size_before"
xdotool mousemove --sync $((X + WIDTH - 23)) $((Y + 20)) click 1
wait_for 100 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the second close did not end the program"
wait "$app_pid" || fail "the second run ended with status $?"
app_pid=""
echo "window program smoke test passed"
