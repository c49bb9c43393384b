#!/usr/bin/env bash
# Builds the program and starts it. Arguments go to the program
# (for example: -setpath ~/Ueberweisungen).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALONIX_TESTS=OFF -DTALONIX_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target talonix
exec "$root/build/release/bin/talonix" "$@"
