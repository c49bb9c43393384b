#!/usr/bin/env bash
# Builds the Debian package from the build folder $1, unpacks it into a
# temporary folder with dpkg-deb -x and checks what a user would get: the
# commands in usr/bin are links to the program folder, talonix-cli started
# through its link finds the bank code directory beside the real program,
# and the menu entry is valid.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FEHLER: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack -G DEB ist gescheitert"; }
debs=("$work"/out/talonix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "kein Paket talonix_*.deb erzeugt"
deb=${debs[0]}

fields=$(dpkg-deb -f "$deb" Package Architecture Depends)
echo "$fields"
grep -q '^Package: talonix$' <<<"$fields" || fail "Paketname"
grep -q '^Depends:.*libqt6widgets6' <<<"$fields" || fail "Depends nennt libqt6widgets6 nicht"
grep -q '^Depends:.*qt6-qpa-plugins' <<<"$fields" || fail "Depends nennt qt6-qpa-plugins nicht"

root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/lib/talonix"
for f in talonix talonix-cli blz.dat ueberweisung.fty; do
  [ -f "$program/$f" ] || fail "$f fehlt im Programmordner /usr/lib/talonix"
done
for c in talonix talonix-cli; do
  [ -L "$root/usr/bin/$c" ] || fail "/usr/bin/$c ist kein Link"
  [ "$(readlink -f "$root/usr/bin/$c")" = "$(readlink -f "$program/$c")" ] \
    || fail "/usr/bin/$c zeigt nicht auf /usr/lib/talonix/$c"
done

# Through the link, with no settings of the user's: the program folder is
# the real executable's folder, so blz.dat is found there.
home="$work/home"
mkdir -p "$home"
output=$(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$root/usr/bin/talonix-cli" bank 37040044)
echo "$output"
grep -q '^Commerzbank' <<<"$output" || fail "talonix-cli bank 37040044 nennt die Commerzbank nicht"
grep -q '^BIC: COBADEFFXXX$' <<<"$output" || fail "talonix-cli bank 37040044 nennt den BIC nicht"

desktop="$root/usr/share/applications/talonix.desktop"
desktop-file-validate "$desktop" || fail "Menüeintrag ungültig"
grep -q '^Exec=talonix$' "$desktop" || fail "Menüeintrag startet nicht talonix"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Symbol $icon.svg fehlt"
echo "Paket in Ordnung: $(basename "$deb")"
