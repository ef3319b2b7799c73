#!/usr/bin/env bash
# The window program on Wayland, under its own headless weston and the session bus of the
# dbus-run-session around this script:
#   dbus-run-session -- bash tests/wayland_smoke.sh build/tavrin
# Started with a folder, it lists it; a second launch hands over a photo and starts the batch,
# which converts all three and is told of by a desktop notification; a signal ends the program
# with status 0, and it printed nothing.
set -euo pipefail
tavrin=$(realpath "$1")
source "$(dirname "$0")/session_common.sh"
export NO_AT_BRIDGE=1

photo "$work/photos/a.jpg" 1
photo "$work/photos/b.jpg" 2
photo "$work/other/c.jpg" 3

weston --backend=headless-backend.so --socket=wayland-smoke --idle-time=0 \
  >"$work/weston.log" 2>&1 &
server_pid=$!
wait_for 100 test -S "$XDG_RUNTIME_DIR/wayland-smoke" || fail "weston did not start"
# Wayland only: without a compositor GTK could not open a display at all.
unset DISPLAY
export WAYLAND_DISPLAY=wayland-smoke GDK_BACKEND=wayland
# The portals the bus starts for GTK show themselves on the same compositor.
dbus-update-activation-environment WAYLAND_DISPLAY XDG_RUNTIME_DIR GDK_BACKEND 2>/dev/null || true

# The window has no focus without a seat: the batch's end is told by a notification.
/usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$work/notices" &
notices_pid=$!
trap 'cleanup; kill "$notices_pid" 2>/dev/null || true' EXIT
wait_for 100 test -e "$work/notices.ready" || fail "the notification service did not start"

"$tavrin" "$work/photos" >"$work/out1" 2>&1 &
app_pid=$!
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended at once: $(cat "$work/out1")"

# A second launch from a launcher hands its photo and token over with the command to compress,
# and ends at once.
(cd "$work/other" && XDG_ACTIVATION_TOKEN=smoke-token "$tavrin" --compress c.jpg) >"$work/out2" 2>&1 ||
  fail "second launch exited $?"
[ -s "$work/out2" ] && fail "second launch printed: $(cat "$work/out2")"
for out in photos/a photos/b other/c; do
  wait_for 150 test -s "$work/$out.jxl" || fail "$out.jpg was not converted"
done

wait_for 50 test -s "$work/notices" || fail "no notification told of the batch's end"
grep -q '^Compression finished|3 photos compressed, .* saved|default,$' "$work/notices" ||
  fail "the notification said: $(cat "$work/notices")"

kill -TERM "$app_pid"
wait_for 100 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the signal did not end the program"
wait "$app_pid" && status=0 || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ -s "$work/out1" ] && fail "the program printed: $(cat "$work/out1")"
ls "$work/photos" "$work/other" | grep -q 'temp' && fail "temporary files were left"
echo "Wayland smoke test passed"
