#!/usr/bin/env bash
# The manual page talonix-cli(1) and the bash completion of talonix-cli
# against what `talonix-cli --help` lists: every command and every option
# of the help stands in the manual page; the completion offers every
# command after "talonix-cli ", every option after "-", the lists after a
# command that takes one, and file names after --pdf. talonix(1) names
# the options of `talonix --help`. Exit 77 (skipped) without man or
# bash-completion.
#
#   check-docs.sh TALONIX TALONIX_CLI PACKAGING_FOLDER
set -euo pipefail
talonix=$1 cli=$2 packaging=$3
fail() { echo "FEHLER: $*" >&2; exit 1; }
completion_lib=/usr/share/bash-completion/bash_completion
if ! command -v man >/dev/null || [ ! -f "$completion_lib" ]; then
  echo "übersprungen: man (man-db) oder bash-completion fehlt"
  exit 77
fi

help=$("$cli" --help)
# "Befehle:" lines: two blanks, the usage, the command its first word.
commands=$(awk '/^Befehle:/ {on = 1; next} /^$/ {on = 0} on && /^  [a-z]/ {print $1}' <<<"$help" | sort -u)
# "Optionen:" lines: two blanks, the names ("--help, -h"), maybe a value.
options=$(awk '/^Optionen:/ {on = 1; next} on && /^  -/ {
    line = $0; sub(/^  /, "", line); sub(/  +.*/, "", line)
    n = split(line, names, /, /)
    for (i = 1; i <= n; i++) { split(names[i], w, " "); print w[1] } }' <<<"$help" | sort -u)
[ -n "$commands" ] && [ -n "$options" ] || fail "talonix-cli --help nennt keine Befehle oder Optionen"

page() { MANWIDTH=200 man -l "$1" 2>/dev/null | col -b; }
cli_page=$(page "$packaging/talonix-cli.1")
for c in $commands; do
  grep -qE "^ +$c( |$)" <<<"$cli_page" || fail "talonix-cli(1) beschreibt den Befehl $c nicht"
done
for o in $options; do
  grep -qE "^ +([^ ]+, )*$o( |,|$)" <<<"$cli_page" || fail "talonix-cli(1) beschreibt die Option $o nicht"
done
window_page=$(page "$packaging/talonix.1")
for o in $("$talonix" --help | grep -oE '^ +-[-a-z]+' | tr -d ' '); do
  grep -qE "^ +([^ ]+, )*$o( |,|$)" <<<"$window_page" || fail "talonix(1) beschreibt die Option $o nicht"
done

# What the completion offers for the words typed so far (the last one is
# being completed), one word a line, sorted.
offered() {
  bash -c '
    source "$1"; source "$2"; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _talonix_cli talonix-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion_lib" "$packaging/talonix-cli.bash-completion" "$@" | sort -u
}
[ "$(offered talonix-cli '')" = "$commands" ] \
  || fail "Vervollständigung der Befehle: $(offered talonix-cli '' | tr '\n' ' ')"
[ "$(offered talonix-cli list -)" = "$options" ] \
  || fail "Vervollständigung der Optionen: $(offered talonix-cli list - | tr '\n' ' ')"
[ "$(offered talonix-cli print '')" = "$(printf '%s\n' debit domestic sepa)" ] \
  || fail "Vervollständigung der Listen nach print"
[ "$(offered talonix-cli list '')" = "$(printf '%s\n' debit domestic sepa sepa-debit)" ] \
  || fail "Vervollständigung der Listen nach list"
[ "$(offered talonix-cli --data /tmp csv-import '')" = "$(printf '%s\n' domestic sepa sepa-debit)" ] \
  || fail "Vervollständigung der Listen nach csv-import mit --data davor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/seite.pdf" "$work/notiz.txt"
[ "$(offered talonix-cli print sepa 0 --pdf "$work/s")" = "$work/seite.pdf" ] \
  || fail "Vervollständigung der PDF-Datei nach --pdf: $(offered talonix-cli print sepa 0 --pdf "$work/s")"
echo "Handbuchseiten und Vervollständigung nennen alle Befehle und Optionen"
