#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# when they are missing. Runs as root, or through sudo for a normal user.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libktoblzcheck1v5 libktoblzcheck1-dev
  xvfb xauth poppler-utils imagemagick
  fonts-dejavu-core fonts-liberation2
  libcups2-dev dpkg-dev desktop-file-utils
  libxml2-utils
  libqrencode-dev zbar-tools
  file lintian appstream man-db bash-completion
  bindfs
  python3-stdnum
  qt6-image-formats-plugins
)
# The tests' own print system (tests/printsystem): the scheduler and its
# admin commands only, without the network services it recommends.
lean=(cups-daemon cups-client)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_lean=()
for p in "${lean[@]}"; do
  installed "$p" || missing_lean+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]} ${missing_lean[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -q
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=300 install -y -q "${missing[@]}"
fi
if [ ${#missing_lean[@]} -gt 0 ]; then
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing_lean[@]}"
fi
