#!/usr/bin/env bash
# Starts the local Firebird server (loopback, port 3050) for the tests that
# connect through "localhost:path", when it is installed and not running.
# Prints the SYSDBA password that Debian's package generated. Best effort:
# without a server those tests are skipped.
set -uo pipefail
[ -x /usr/sbin/fbguard ] || exit 0
PWFILE=/etc/firebird/3.0/SYSDBA.password
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo -n"
# A server is there when the port answers: a process named "firebird" may be
# another instance listening elsewhere (or none at all).
answers() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if ! answers; then
  $SUDO mkdir -p /run/firebird3.0 && $SUDO chown firebird:firebird /run/firebird3.0
  $SUDO su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever" >/dev/null 2>&1 || exit 0
  for _ in $(seq 1 20); do
    answers && break
    sleep 0.25
  done
fi
$SUDO sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$PWFILE" 2>/dev/null | head -1
