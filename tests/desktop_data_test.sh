#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo as a software centre and a menu read them:
# validators (pedantic, no network) report nothing, and every screenshot the metainfo links
# is in the repository at the size it declares.
#   bash tests/desktop_data_test.sh data/org.tavrin.Tavrin
set -euo pipefail
base=$1
data=$(dirname "$base")
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(desktop-file-validate "$base.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate reports: $out"

# Application ids keep the capital the bus name has; that is the one hint allowed.
out=$(appstreamcli validate --pedantic --strict --no-net "$base.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $out"
issues=$(grep -E '^[EWIP]: ' <<<"$out" | grep -v ' cid-contains-uppercase-letter ' || true)
[ -z "$issues" ] || fail "appstreamcli reports: $issues"

shots=0
while read -r width height path; do
  file="$data/${path#data/}"
  [ -s "$file" ] || fail "screenshot $path is not in the repository"
  size=$(identify -format '%w %h' "$file")
  [ "$size" = "$width $height" ] || fail "$path is $size, the metainfo says $width $height"
  shots=$((shots + 1))
done < <(sed -n 's:.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https\://[^<]*/-/raw/main/\([^<]*\)</image>.*:\1 \2 \3:p' \
  "$base.metainfo.xml")
((shots >= 2)) || fail "fewer than two screenshots linked"
echo "desktop entry and metainfo valid; $shots screenshots in place"
