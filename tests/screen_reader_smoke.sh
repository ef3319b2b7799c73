#!/usr/bin/env bash
# The window program as a screen reader meets it, under its own Xvfb, the session bus of the
# dbus-run-session around this script and an accessibility bus:
#   dbus-run-session -- bash tests/screen_reader_smoke.sh build/tavrin
# The AT-SPI tree of a window listing a folder shows the command bar, the mode switcher, the
# rows with their statuses and the island's start button; the start button's action
# compresses the folder, and the rows then read Done; Tab moves the focus the tree reports along
# the focusable elements in reading order.
set -euo pipefail
tavrin=$(realpath "$1")
reader="$(dirname "$0")/screen_reader_smoke.py"
source "$(dirname "$0")/window_session.sh"
bus_pid=""
trap 'cleanup; [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true' EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_pid=$!
export GSETTINGS_BACKEND=memory

photo "$work/photos/a.jpg" 1
photo "$work/photos/b.jpg" 2
photo "$work/photos/c.jpg" 3

"$tavrin" "$work/photos" >"$work/out" 2>&1 &
app_pid=$!
wait_for 150 one_window || fail "no window appeared"

/usr/bin/python3 "$reader" "$app_pid" check-start
wait_for 150 test -s "$work/photos/a.jxl" -a -s "$work/photos/b.jxl" -a -s "$work/photos/c.jxl" ||
  fail "the start button's action did not compress the folder"
/usr/bin/python3 "$reader" "$app_pid" wait-done 3
win=$(windows)
xdotool windowfocus --sync "$win"
sleep 0.2
xdotool key Tab Tab Tab
/usr/bin/python3 "$reader" "$app_pid" focus-at 3
echo "screen reader smoke test passed"
