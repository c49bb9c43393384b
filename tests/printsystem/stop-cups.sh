#!/usr/bin/env bash
# Stops the tests' print system in folder $1 (started by start-cups.sh) and
# removes its folder. Only the cupsd whose process id start-cups.sh kept is
# stopped.
set -euo pipefail
dir=${1:?folder of the print system}
case "$dir" in
  /*/*) ;;
  *) echo "stop-cups.sh: kein eigener Ordner: $dir" >&2; exit 2 ;;
esac
if [ -f "$dir/cupsd.pid" ]; then
  pid=$(cat "$dir/cupsd.pid")
  # Only while that process is still the cupsd of this folder.
  if [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF "$dir/etc/cupsd.conf"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
fi
rm -rf "$dir"
