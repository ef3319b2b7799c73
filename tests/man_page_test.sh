#!/usr/bin/env bash
# A program's --help and --version answer without a display, and its manual page names every
# option that --help lists and carries the program's version:
#   bash tests/man_page_test.sh build/tavrin-cli data/man/tavrin-cli.1 0.0.5
set -euo pipefail
program=$1 page=$2 version=$3
name=$(basename "$program")
fail() { echo "FAIL: $*" >&2; exit 1; }

answer() {  # answer OPTION: stdout of the program, which must exit 0 and print no error
  local out err status=0
  err=$(mktemp)
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS "$program" "$1" 2>"$err") ||
    status=$?
  [ "$status" -eq 0 ] || fail "$name $1 exited $status: $(cat "$err")"
  [ -s "$err" ] && fail "$name $1 printed on standard error: $(cat "$err")"
  rm -f "$err"
  printf '%s\n' "$out"
}

[ "$(answer --version)" = "$name $version" ] || fail "$name --version does not say '$name $version'"
help=$(answer --help)

# Option lines of the help: "  -j, --jobs N  ...", "      --json  ...", "  --  ...".
mapfile -t options < <(printf '%s\n' "$help" |
  grep -oE '^ +(-[A-Za-z0-9]|--[A-Za-z0-9-]*)(, +--[A-Za-z0-9-]+)?' | tr -s ' ,' '\n' | sed '/^$/d')
[ "${#options[@]}" -ge 3 ] || fail "no options found in $name --help"

# The page as text: roff's escaped hyphens and font changes removed.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
grep -q "^\.TH .* \"Tavrin $version\"" <<<"$text" || fail "$page is not marked Tavrin $version"
missing=()
for option in "${options[@]}"; do
  grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|$)" <<<"$text" || missing+=("$option")
done
((${#missing[@]} == 0)) || fail "$page does not name: ${missing[*]}"

# man renders it without a warning.
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
fi
echo "$name: ${#options[@]} options of --help found in $(basename "$page")"
