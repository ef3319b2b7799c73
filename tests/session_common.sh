# Sourced by the window program's end-to-end scripts: a private work folder with its own XDG
# folders, cleanup on every way out, and helpers. The caller sets `set -euo pipefail`, starts
# its display server into server_pid and the program into app_pid.
work=$(mktemp -d)
server_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  # The document portal that the session bus may start mounts itself in the runtime folder.
  fusermount -u "$work/runtime/doc" 2>/dev/null || true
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

mkdir -m 0700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime GTK_THEME=Adwaita
# In a sanitizer build, GTK's and GLib's own allocations kept until exit are not ours to judge
# here (every callback of ours runs under their frames, so suppressing them would hide ours
# too); the unit tests check our code for leaks. Memory errors still end the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Small smooth JPEGs that transcode to a smaller JXL in a blink.
photo() {  # photo PATH SEED
  mkdir -p "$(dirname "$1")"
  convert -size 160x120 -seed "$2" plasma:fractal -quality 92 "$1"
}
