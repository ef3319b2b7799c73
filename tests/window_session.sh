# Sourced by the window program's end-to-end scripts: its own Xvfb, private XDG folders, and
# helpers. The caller sets `set -euo pipefail` and may add to cleanup through app_pid.
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export GDK_BACKEND=x11 GTK_THEME=Adwaita
# In a sanitizer build, GTK's and GLib's own allocations kept until exit are not ours to judge
# here (every callback of ours runs under their frames, so suppressing them would hide ours
# too); the unit tests check our code for leaks. Memory errors still end the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Small smooth JPEGs that transcode to a smaller JXL in a blink.
photo() {  # photo PATH SEED
  mkdir -p "$(dirname "$1")"
  convert -size 160x120 -seed "$2" plasma:fractal -quality 92 "$1"
}

# The window's class (both halves) is the application id, as the desktop file's StartupWMClass.
app_id='^org\.tavrin\.Tavrin$'
windows() { xdotool search --onlyvisible --classname "$app_id" 2>/dev/null || true; }
one_window() { [ "$(windows | wc -l)" -eq 1 ]; }
