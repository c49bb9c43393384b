#!/usr/bin/env bash
# Builds the Debian package from the build folder $1, unpacks it into a
# temporary folder with dpkg-deb -x and checks what a user would get: the
# commands in usr/bin are links to the program folder, talonix-cli started
# through its link finds the bank code directory beside the real program,
# and the menu entry is valid; the package passes lintian (no error, no
# warning), its AppStream description passes appstreamcli, and its
# Installed-Size is what dpkg counts for the unpacked files.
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
grep -q '^Depends:.*libktoblzcheck1v5' <<<"$fields" || fail "Depends nennt libktoblzcheck1v5 nicht"
grep -q '^Depends:.*fonts-dejavu-core' <<<"$fields" || fail "Depends nennt fonts-dejavu-core nicht (ohne Schrift wird nicht gedruckt)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/lib/talonix"
for f in talonix talonix-cli talonix-cli-papier blz.dat ueberweisung.fty; do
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

# Installed-Size as dpkg counts: each regular file and link rounded up to
# whole KiB, 1 KiB for every folder.
counted=$(cd "$root" && find . -mindepth 1 \( -type f -o -type l \) -printf '%s\n' \
  | awk '{k += int(($1 + 1023) / 1024)} END {print k + 0}')
folders=$(cd "$root" && find . -mindepth 1 -type d | wc -l)
declared=$(dpkg-deb -f "$deb" Installed-Size)
[ "$declared" -eq $((counted + folders)) ] \
  || fail "Installed-Size $declared, ausgepackt $((counted + folders)) KiB"

for f in usr/share/doc/talonix/copyright usr/share/doc/talonix/changelog.gz \
  usr/share/man/man1/talonix.1.gz usr/share/man/man1/talonix-cli.1.gz \
  usr/share/bash-completion/completions/talonix-cli; do
  [ -f "$root/$f" ] || fail "/$f fehlt"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "keine AppStream-Beschreibung in /usr/share/metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate: ${metainfo[0]##*/}"

# The program folder is private to the package, so its executables in
# /usr/lib/talonix are as meant. Without a maintainer address given to the
# build (-DTALONIX_MAINTAINER="Name <address>") the name alone stands in
# the control file and the changelog, which lintian also reports.
suppress=executable-in-usr-lib
if ! dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>'; then
  echo "Hinweis: keine Adresse des Maintainers angegeben (TALONIX_MAINTAINER)"
  suppress+=,malformed-contact,syntax-error-in-debian-changelog
fi
lintian -I -E --pedantic --suppress-tags "$suppress" --fail-on error,warning "$deb" \
  || fail "lintian meldet Fehler oder Warnungen"
echo "Paket in Ordnung: $(basename "$deb")"
