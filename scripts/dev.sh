#!/usr/bin/env bash
# One entry point for the README's two commands:
#   scripts/dev.sh run [ARGS...]   install what is missing, build, run the program
#   scripts/dev.sh test            install what is missing, build, run every test
#   scripts/dev.sh check [REGEX]   the fast loop: build/ incrementally, its tests (or those
#                                  matching REGEX), clang-tidy on the C++ files changed since HEAD
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

install_missing() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v '^\s*#' scripts/packages.txt | sed '/^\s*$/d')
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# The trees are CMake presets (CMakePresets.json): line tables only (-g1), enough for sanitizer
# stack traces and far cheaper to build than -g; warnings are errors. ccache is used if present.
build_tree() {  # build_tree PRESET
  local launcher=()
  command -v ccache >/dev/null &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake --preset "$1" "${launcher[@]}" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

run_tests() {  # run_tests PRESET [CTEST ARGS...]
  local runner=()
  command -v xvfb-run >/dev/null && runner=(xvfb-run -a -s "-screen 0 1280x800x24")
  "${runner[@]}" ctest --preset "$1" -j "$jobs" "${@:2}"
}

# The Debian package, built from a copy of the tree in build-deb/ (dpkg-buildpackage writes
# inside its source and beside it); its build runs the whole suite, so the optimised build is
# compiled once; lintian must report nothing.
check_package() {
  local stage=$root/build-deb
  rm -rf "$stage"
  mkdir -p "$stage/tavrin"
  git ls-files -coz --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
  done | tar --null -T - -cf - | tar -xf - -C "$stage/tavrin"
  local version
  version=$(dpkg-parsechangelog -l debian/changelog -S Version)
  grep -q "^project(Tavrin VERSION $version " CMakeLists.txt ||
    { echo "debian/changelog's version $version is not the project's" >&2; return 1; }
  # Line tables only here as well: full debug information is most of the compile time.
  if ! (cd "$stage/tavrin" && DEB_BUILD_OPTIONS="terse parallel=$jobs" \
    DEB_CXXFLAGS_APPEND=-g1 DEB_CFLAGS_APPEND=-g1 \
    dpkg-buildpackage -us -uc -b >"$stage/build.log" 2>&1); then
    # A failing test's own output starts at its line; a failing build shows at the end.
    if grep -q '\*\*\*\(Failed\|Timeout\|Exception\)' "$stage/build.log"; then
      sed -n '/\*\*\*\(Failed\|Timeout\|Exception\)/,$p' "$stage/build.log" | tail -n 300 >&2
    else
      tail -n 60 "$stage/build.log" >&2
    fi
    return 1
  fi
  grep -E '^(Total Test time|[0-9]+% tests passed)' "$stage/build.log" >&2
  local deb=$stage/tavrin_${version}_$(dpkg --print-architecture).deb report
  dpkg-deb -f "$deb" Depends | grep -q 'libgtk-3-0' || { echo "no computed dependencies" >&2; return 1; }
  # As root lintian says so on standard error; its findings go to standard output.
  if ! report=$(lintian --fail-on error,warning --display-info --pedantic "$stage"/*.changes \
    2>"$stage/lintian.err") || [ -n "$report" ]; then
    cat "$stage/lintian.err" >&2
    printf 'lintian:\n%s\n' "$report" >&2
    return 1
  fi
  echo "package $(basename "$deb") built; lintian reports nothing" >&2
  check_loader_installed "$deb"
}

# Installed, the package's JPEG XL loader is in GdkPixbuf's loader list: GdkPixbuf's own trigger
# on its module folder refreshes the list. A package that was not installed before goes again.
check_loader_installed() {  # check_loader_installed DEB
  [ "$(id -u)" -eq 0 ] || { echo "not root: the installed loader is not checked" >&2; return 0; }
  local deb=$1 cache before
  cache=$(pkg-config --variable=gdk_pixbuf_cache_file gdk-pixbuf-2.0)
  before=$(dpkg-query -W -f='${Status}' tavrin 2>/dev/null || true)
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
  local listed=0
  grep -q '/libpixbufloader-tavrin-jxl\.so"$' "$cache" && listed=1
  [[ $before == *"install ok installed"* ]] || dpkg -r tavrin >/dev/null
  ((listed)) || { echo "the installed package's loader is not in $cache" >&2; return 1; }
  echo "installed, its JPEG XL loader is in GdkPixbuf's list" >&2
}

# clang-tidy (.clang-tidy) on the C++ sources changed or added since the last commit.
tidy_changed() {
  local files
  mapfile -t files < <({ git diff --name-only HEAD; git ls-files --others --exclude-standard; } |
    grep -E '^(src|tests|bench|fuzz)/.*\.cpp$' | sort -u | while read -r f; do [ -e "$f" ] && echo "$f"; done)
  ((${#files[@]})) || return 0
  echo "clang-tidy: ${files[*]}" >&2
  clang-tidy-14 -p build --quiet "${files[@]}" 2>/dev/null
}

# Each stage's duration, printed on every way out so a slow or failed run shows where time went.
stage_name="" stage_start=$SECONDS stage_times=""
stage() {  # stage [NAME TITLE]: ends the current stage and starts the next, if any
  [ -z "$stage_name" ] || stage_times+=" $stage_name $((SECONDS - stage_start))s"
  stage_name=${1:-} stage_start=$SECONDS
  [ -z "$stage_name" ] || echo "== $2" >&2
}

case "${1:-}" in
  run)
    shift
    install_missing
    build_tree dev
    if [ -x build/tavrin ]; then
      exec build/tavrin "$@"
    elif [ -x build/tavrin-cli ]; then
      exec build/tavrin-cli "$@"
    else
      echo "Built; there is no program to run yet." >&2
    fi
    ;;
  check)
    install_missing
    build_tree dev
    run_tests dev ${2:+-R "$2"}
    tidy_changed
    ;;
  test)
    trap 'stage; echo "stage times:$stage_times" >&2' EXIT
    stage install "installing what is missing"
    install_missing
    stage package "the Debian package, with every test run in its build, checked by lintian"
    check_package
    stage asan "again under AddressSanitizer and UndefinedBehaviorSanitizer"
    build_tree asan
    run_tests asan
    stage tsan "threaded layers under ThreadSanitizer"
    build_tree tsan
    run_tests tsan
    stage fuzz "every fuzz target built with clang, each run from its seeds for a few seconds"
    # The layers below the window only, and no test: only the targets and their seed makers.
    build_tree fuzz
    fuzz/run.sh build-fuzz 5
    ;;
  *)
    echo "usage: scripts/dev.sh run [ARGS...] | scripts/dev.sh test | scripts/dev.sh check [REGEX]" >&2
    exit 2
    ;;
esac
