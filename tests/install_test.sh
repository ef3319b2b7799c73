#!/usr/bin/env bash
# What `cmake --install` puts in place, and that every name the desktop matches is the app id:
#   bash tests/install_test.sh BUILD_DIR org.tavrin.Tavrin
set -euo pipefail
build=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
cd "$stage/usr"

for file in bin/tavrin bin/tavrin-cli share/man/man1/tavrin.1 share/man/man1/tavrin-cli.1 \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/{16x16,48x48,256x256}/apps/$id.png \
  share/bash-completion/completions/tavrin-cli share/fish/vendor_completions.d/tavrin-cli.fish; do
  [ -s "$file" ] || fail "$file is not installed"
done
compgen -G "share/zsh/*/_tavrin-cli" >/dev/null || fail "no zsh completion installed"
loaders=$(pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0)
[ -s "$stage$loaders/libpixbufloader-tavrin-jxl.so" ] || fail "the JPEG XL loader is not in $loaders"
grep -qx "MimeType=image/jxl;" share/thumbnailers/tavrin-jxl.thumbnailer ||
  fail "no thumbnailer entry for image/jxl"

desktop=share/applications/$id.desktop
grep -qx "Icon=$id" "$desktop" || fail "the desktop file's icon is not $id"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the desktop file's StartupWMClass is not $id"
grep -qx "Exec=tavrin %F" "$desktop" || fail "the desktop file does not run tavrin"
metainfo=share/metainfo/$id.metainfo.xml
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
for binary in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
  [ -x "bin/$binary" ] || fail "the metainfo names $binary, which is not installed"
done
echo "installed tree complete; every desktop name is $id"
