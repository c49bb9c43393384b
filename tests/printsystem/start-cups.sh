#!/usr/bin/env bash
# Starts a print system of the tests' own: Debian's cupsd with a private
# configuration in folder $1, listening only on the Unix socket $1/cups.sock
# (no network port, no browsing), with its own spool, cache, state and log
# folders. Nothing of the machine's own print set-up is read or changed.
# Clients reach it with CUPS_SERVER=$1/cups.sock. The test command starts
# and stops it around the tests that print (CMakeLists.txt here).
#
# Queues (each keeps what it receives in $1/out, see pagefile):
#   Buero          A4,     600 dpi, portrait   (the default queue)
#   Empfang        Letter, 300 dpi, portrait
#   Kasse_Süd      A5,     300 dpi, landscape  (description "Kasse Süd":
#                                               queue names have no blanks)
#
# Without root rights (cupsd runs its backends as root or as user lp) or
# without cupsd the script says so, starts nothing and ends with 0; the
# tests then skip what needs the print system. Stop it with stop-cups.sh $1.
set -euo pipefail
dir=${1:?folder of the print system}
here=$(cd "$(dirname "$0")" && pwd)

bash "$here/stop-cups.sh" "$dir"

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ "$(id -u)" -ne 0 ] || [ ! -x "$cupsd" ] || ! command -v lpadmin >/dev/null; then
  echo "Druck-Testsystem nicht gestartet (braucht root, cupsd und lpadmin)."
  exit 0
fi

mkdir -p "$dir"
chmod 0755 "$dir"
mkdir -p "$dir/etc/ppd" "$dir/bin/backend" "$dir/bin/filter" "$dir/bin/cgi-bin" \
  "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/ssl" "$dir/out"
for part in daemon notifier monitor; do
  [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$dir/bin/$part"
done
# A backend that is not readable by others runs as root.
install -m 0700 "$here/pagefile" "$dir/bin/backend/pagefile"
sock="$dir/cups.sock"

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/bin
ServerKeychain $dir/ssl
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice No
Printcap $dir/printcap
Sandboxing Relaxed
SystemGroup root
CONF
cat >"$dir/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel info
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
PreserveJobFiles No
PreserveJobHistory No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

setsid "$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
  </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

# lpadmin and lpstat talk to this cupsd only, with its configuration
# folder instead of the machine's /etc/cups.
export CUPS_SERVER=$sock CUPS_SERVERROOT=$dir/etc
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q 'is running' && break
  sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  echo "cupsd ist nicht angelaufen:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
fi

queue() { # NAME DESCRIPTION PAPER DPI ORIENTATION(3 portrait, 4 landscape)
  sed -e "s/@PAPER@/$3/g" -e "s/@DPI@/$4/g" "$here/test.ppd.in" >"$dir/$3-$4.ppd"
  lpadmin -p "$1" -D "$2" -E -v "pagefile:$dir/out" -P "$dir/$3-$4.ppd" \
    -o "orientation-requested-default=$5" 2>/dev/null
}
queue Buero "Büro" A4 600 3
queue Empfang "Empfang" Letter 300 3
queue "Kasse_Süd" "Kasse Süd" A5 300 4
lpadmin -d Buero
lpstat -p -d
