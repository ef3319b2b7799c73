# Sourced by the window program's end-to-end scripts on X11: its own Xvfb, private XDG
# folders, and helpers (see session_common.sh).
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server_pid=$!
exec 3>&-
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export GDK_BACKEND=x11

# The window's class (both halves) is the application id, as the desktop file's StartupWMClass.
app_id='^org\.tavrin\.Tavrin$'
windows() { xdotool search --onlyvisible --classname "$app_id" 2>/dev/null || true; }
one_window() { [ "$(windows | wc -l)" -eq 1 ]; }
