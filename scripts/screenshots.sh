#!/usr/bin/env bash
# Takes the screenshots the AppStream metainfo links, from the real window on a private X
# server: a folder of sample photos compressed, in the light and in the dark style.
#   bash scripts/screenshots.sh build/tavrin [DISPLAY_NUMBER]
# Writes data/screenshots/compressed-light.png and compressed-dark.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tavrin=$(realpath "$1")
display=:${2:-43}
out=$root/data/screenshots
work=$(mktemp -d)
# The rows show each photo's folder: one a reader can take for their own.
photos=/tmp/Pictures/Summer\ 2025
[ -e /tmp/Pictures ] && { echo "/tmp/Pictures is in the way" >&2; exit 1; }
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # The document portal that the session bus starts mounts itself in the cache folder.
  for doc in "$work"/*/runtime/doc; do fusermount -u "$doc" 2>/dev/null || true; done
  rm -rf "$work" /tmp/Pictures
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for() {  # wait_for TENTHS COMMAND...
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_THEME=Adwaita LANG=C.UTF-8
wait_for 100 xdotool getmouselocation >/dev/null 2>&1 || fail "no X server on $display"

photo() {  # photo NAME COLOURS SIZE
  convert -size "$3" -seed 7 "plasma:$2" -blur 0x1 -quality 93 "$photos/$1"
}
results() { [ "$(find "$photos" -name '*.jxl' ! -name '*$temp$*' | wc -l)" -eq "$1" ]; }

shoot() {  # shoot STYLE PREFER_DARK
  local style=$1 home=$work/$1
  mkdir -p "$home/config/Tavrin" "$home/config/gtk-3.0" "$home/runtime" "$photos"
  chmod 700 "$home/runtime"
  rm -f "$photos"/*
  photo "Harbour at dawn.jpg" navy-orange 960x640
  photo "Grandmother's garden.jpg" darkgreen-yellow 640x960
  photo "Snow on the ridge.jpeg" white-steelblue 1080x720
  photo "Scanned postcard.png" wheat-sienna 480x320
  photo "Market street.jpg" firebrick-gold 900x600
  photo "Lake, evening.jpg" midnightblue-salmon 1020x680
  printf '{"language": "en-US", "autoCheckUpdates": false, "concurrency": 2, "effort": 3}' >"$home/config/Tavrin/settings.json"
  printf '[Settings]\ngtk-application-prefer-dark-theme=%s\n' "$2" >"$home/config/gtk-3.0/settings.ini"
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime \
    dbus-run-session -- "$tavrin" --compress "$photos" >"$work/log" 2>&1 &
  local pid=$!
  wait_for 150 xdotool search --onlyvisible --classname '^org\.tavrin\.Tavrin$' >/dev/null ||
    fail "no window appeared"
  local win
  win=$(xdotool search --onlyvisible --classname '^org\.tavrin\.Tavrin$' | head -n1)
  wait_for 1800 results 6 ||
    fail "the photos were not compressed"
  xdotool mousemove 1279 799
  sleep 2  # rows settle, thumbnails decode, the island finishes its animation
  # Without a compositor GTK keeps a margin for the shadow around the window's 820 x 588.
  import -window "$win" -gravity center -crop 820x588+0+0 +repage -strip \
    "$out/compressed-$style.png"
  # The program ends on SIGTERM as on its close button; the session bus ends with it.
  kill $(pgrep -P "$pid") 2>/dev/null || true
  wait "$pid" || true
  wait_for 100 bash -c "! xdotool search --onlyvisible --classname '^org\\.tavrin\\.Tavrin\$'" ||
    fail "the window did not close"
}

mkdir -p "$out"
shoot light 0
shoot dark 1
identify "$out"/compressed-*.png
