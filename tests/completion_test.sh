#!/usr/bin/env bash
# The bash completion of tavrin-cli, called as bash calls it, in a folder of sample files:
#   bash tests/completion_test.sh data/completions
# The zsh and fish completions are checked for syntax where those shells are installed.
set -euo pipefail
completions=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$completions/tavrin-cli.bash"
complete -p tavrin-cli | grep -q -- '-F _tavrin_cli' || fail "no completion registered"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sub
touch a.jpg B.JPEG F.jfif g.JPE c.png d.jxl E.JXL notes.txt -- -n.png

# The words of a command line, the last being the one completed; prints the sorted candidates.
candidates() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tavrin_cli
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u | paste -sd' '
}

cases=(
  "tavrin-cli ''|compress restore verify"
  "tavrin-cli v|verify"
  "tavrin-cli verify --|-- --files-from --help --jobs --json --null --version"
  "tavrin-cli verify ''|E.JXL d.jxl sub"
  "tavrin-cli re|restore"
  "tavrin-cli -|--help --version"
  "tavrin-cli compress --so|--source"
  "tavrin-cli compress --dr|--dry-run"
  "tavrin-cli compress --source ''|delete keep trash"
  "tavrin-cli compress --source = t|trash"
  "tavrin-cli restore -s d|delete"
  "tavrin-cli compress --effort ''|1 2 3 4 5 6 7 8 9"
  "tavrin-cli compress -e 9 --effort = 1|1"
  "tavrin-cli compress ''|B.JPEG F.jfif a.jpg c.png g.JPE sub"
  "tavrin-cli compress --jobs = 2 --source keep ''|B.JPEG F.jfif a.jpg c.png g.JPE sub"
  "tavrin-cli restore ''|E.JXL d.jxl sub"
  "tavrin-cli restore s|sub"
  "tavrin-cli compress a.jpg -|-n.png"
  "tavrin-cli compress -- -|-n.png"
  "tavrin-cli restore --files-from ''|- -n.png B.JPEG E.JXL F.jfif a.jpg c.png d.jxl g.JPE notes.txt sub"
)
for case in "${cases[@]}"; do
  eval "words=(${case%%|*})"
  want=${case#*|}
  got=$(candidates "${words[@]}")
  [ "$got" = "$want" ] || fail "'${case%%|*}' completes to '$got', not '$want'"
done
options=$(candidates tavrin-cli compress -)
for option in --jobs --effort --source --files-from --null --convert-again --json --dry-run --; do
  [[ " $options " == *" $option "* ]] || fail "option $option is not offered: $options"
done

if command -v zsh >/dev/null; then zsh -n "$completions/_tavrin-cli" || fail "zsh syntax"; fi
if command -v fish >/dev/null; then fish -n "$completions/tavrin-cli.fish" || fail "fish syntax"; fi
echo "${#cases[@]} completions as expected"
