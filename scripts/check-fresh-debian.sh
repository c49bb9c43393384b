#!/usr/bin/env bash
# Tries the README's promise on a freshly installed minimal Debian 12.
# Needs root (debootstrap, chroot, mounts).
#
#  1. Makes a minimal Debian 12 root with debootstrap (base system and git
#     only), clones this project's committed state into it with ../shared
#     beside it, and there, as root, runs the README's two commands:
#     scripts/run.sh (the window on the offscreen platform, closed right after
#     it shows: TALONIX_QUIT_AFTER_SHOW=1) and scripts/test.sh (every test).
#  2. Builds the Debian package there as the README says, installs it into a
#     second fresh root with apt (from Debian alone), and as a normal user
#     runs talonix-cli --version, talonix-cli bank 37040044 and talonix under
#     Xvfb, whose screenshot it leaves in OUT (default /var/tmp).
#
# The roots are made in /var/tmp and removed at the end (KEEP=1 keeps them).
# The Debian mirror is the one this machine's apt uses.
#
#   bash scripts/check-fresh-debian.sh [OUT]
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-/var/tmp}" && cd "${1:-/var/tmp}" && pwd)

fail() { echo "FEHLER: $*" >&2; exit 1; }
say() { echo "== $*"; }
[ "$(id -u)" -eq 0 ] || fail "braucht root (debootstrap, chroot)"

if ! command -v debootstrap >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=300 update -q
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q debootstrap
fi

# The first Debian mirror of this machine's apt sources (deb822 or one-line).
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null \
  | awk '/^URIs:/ && $2 ~ /\/debian\/?$/ {print $2; exit}')
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list 2>/dev/null \
    | awk '$1 == "deb" && $0 ~ /bookworm/ {for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) {print $i; exit}}')
fi
mirror=${mirror:-http://deb.debian.org/debian}
say "Spiegel: $mirror"

roots=()
mounted=()
cleanup() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    m=${mounted[i]}
    umount -R -l "$m" 2>/dev/null || true
  done
  if [ "${KEEP:-0}" != 1 ]; then
    for r in "${roots[@]}"; do rm -rf --one-file-system "$r"; done
  else
    echo "Wurzeln behalten: ${roots[*]}"
  fi
}
trap cleanup EXIT

# A fresh minimal Debian 12 root with git, its system folders mounted.
fresh_root() {
  local dir=$1
  roots+=("$dir")
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$dir" "$mirror" \
    >"$dir.debootstrap.log" 2>&1 || { tail -30 "$dir.debootstrap.log" >&2; fail "debootstrap $dir"; }
  rm -f "$dir.debootstrap.log"
  # The same sources as the machine (main, updates, security of bookworm).
  cat >"$dir/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
EOF
  local security=${mirror%/debian}/debian-security
  [ "$security" != "$mirror" ] && echo "deb $security bookworm-security main" >>"$dir/etc/apt/sources.list"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  mount -t proc proc "$dir/proc" && mounted+=("$dir/proc")
  mount -t sysfs sys "$dir/sys" && mounted+=("$dir/sys")
  mount --rbind /dev "$dir/dev" && mount --make-rslave "$dir/dev" && mounted+=("$dir/dev")
  mount -t tmpfs tmpfs "$dir/tmp" && mounted+=("$dir/tmp")
}
in_root() { local dir=$1; shift; chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

stamp=$(date +%Y%m%d%H%M%S)
build_root=/var/tmp/talonix-fresh-build-$stamp
install_root=/var/tmp/talonix-fresh-install-$stamp

say "1. Frische Wurzel $build_root"
fresh_root "$build_root"
mkdir -p "$build_root/src"
git clone -q --no-hardlinks "$project" "$build_root/src/talonix"
git -C "$build_root/src/talonix" checkout -q "$(git -C "$project" rev-parse HEAD)"
cp -a "$project/../shared" "$build_root/src/shared"
say "README: bash scripts/run.sh (Fenster offscreen, TALONIX_QUIT_AFTER_SHOW=1)"
in_root "$build_root" env QT_QPA_PLATFORM=offscreen TALONIX_QUIT_AFTER_SHOW=1 \
  bash -c 'cd /src/talonix && bash scripts/run.sh' || fail "scripts/run.sh"
say "README: bash scripts/test.sh"
log=$out/talonix-fresh-test.log
if ! in_root "$build_root" bash -c 'cd /src/talonix && bash scripts/test.sh' >"$log" 2>&1; then
  tail -60 "$log" >&2
  fail "scripts/test.sh (Protokoll: $log)"
fi
grep -E 'tests passed|Skipped|übersprungen' "$log" || true

say "2. Paket wie im README gebaut"
in_root "$build_root" bash -c 'cd /src/talonix && bash scripts/deps.sh \
  && cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null \
  && cmake --build build/release && (cd build/release && cpack -G DEB >/dev/null)' || fail "Paket bauen"
debs=("$build_root"/src/talonix/build/release/talonix_*.deb)
[ -f "${debs[0]}" ] || fail "kein Paket"
cp "${debs[0]}" "$out/"
deb=$(basename "${debs[0]}")

say "   installiert in die frische Wurzel $install_root"
fresh_root "$install_root"
cp "${debs[0]}" "$install_root/tmp/$deb"
in_root "$install_root" bash -c "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$deb >/dev/null" \
  || fail "apt install ./$deb"
# Only for looking at the window: an X server and a screenshot tool.
in_root "$install_root" bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth imagemagick >/dev/null' \
  || fail "Xvfb nachinstallieren"
in_root "$install_root" useradd -m -s /bin/bash nutzer
as_user() { in_root "$install_root" su - nutzer -c "$1"; }
say "   talonix-cli --version (als Nutzer)"
as_user 'talonix-cli --version' || fail "talonix-cli --version"
say "   talonix-cli bank 37040044 (als Nutzer)"
bank=$(as_user 'talonix-cli bank 37040044') || fail "talonix-cli bank 37040044"
echo "$bank"
grep -q '^BIC: COBADEFFXXX$' <<<"$bank" || fail "talonix-cli bank 37040044 nennt den BIC nicht"
say "   talonix unter Xvfb (als Nutzer)"
as_user 'Xvfb :7 -screen 0 1280x1024x24 >/dev/null 2>&1 & x=$!; sleep 2
  DISPLAY=:7 talonix >/tmp/talonix.log 2>&1 & t=$!; sleep 6
  DISPLAY=:7 import -window root /tmp/talonix-window.png; running=0
  kill -0 $t 2>/dev/null && running=1; kill $t 2>/dev/null; wait $t 2>/dev/null; kill $x
  cat /tmp/talonix.log; [ $running = 1 ]' || fail "talonix hat kein Fenster geöffnet"
cp "$install_root/tmp/talonix-window.png" "$out/talonix-fresh-window.png"
say "Alles in Ordnung. Bildschirmfoto: $out/talonix-fresh-window.png, Paket: $out/$deb"
