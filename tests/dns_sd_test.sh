#!/usr/bin/env bash
# The running server is listed by DNS-SD browsers: a message bus and an Avahi
# daemon of the test's own, in a network namespace with loopback only and a
# private /run, the program, and avahi-browse. The announcement comes back
# when the daemon restarts, goes when the program ends, and is not made when
# the text settings turn it off. Usage: dns_sd_test.sh PROGRAM
set -euo pipefail
skip() { echo "SKIPPED: $*"; exit 77; }

if [ -z "${AMBREL_IN_NAMESPACE:-}" ]; then
  for tool in avahi-daemon avahi-browse dbus-daemon unshare ip; do
    command -v "$tool" >/dev/null || skip "$tool is not installed, so no Avahi daemon can be started"
  done
  for namespace in "--net --mount" "--map-root-user --net --mount"; do
    # shellcheck disable=SC2086
    if unshare $namespace true 2>/dev/null; then
      AMBREL_IN_NAMESPACE=1 exec unshare $namespace bash "$0" "$@"
    fi
  done
  skip "no network namespace can be made here, so no Avahi daemon of the test's own can run"
fi

work="$(mktemp -d)"
program_pid="" avahi_pid=""
cleanup() {
  set +e  # the exit code stays the script's
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$avahi_pid" ] && kill "$avahi_pid" 2>/dev/null
  [ -n "$(cat "$work/bus.pid" 2>/dev/null)" ] && kill "$(cat "$work/bus.pid")" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private /run for the bus socket and the daemon's pid file.
mount -t tmpfs tmpfs /run && mkdir -p /run/dbus /run/avahi-daemon || skip "no private /run can be mounted here"
ip link set lo up && ip link set lo multicast on || skip "the namespace's loopback cannot carry multicast"
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
printf '[server]\nuse-ipv6=no\nallow-interfaces=lo\n[publish]\npublish-workstation=no\n' >"$work/avahi.conf"
dbus-daemon --config-file="$work/bus.conf" --fork --print-pid >"$work/bus.pid" || skip "the message bus did not start"

start_avahi() {
  avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$work/avahi.conf" >"$work/avahi.log" 2>&1 &
  avahi_pid=$!
  for _ in $(seq 50); do
    avahi-browse -tk _ftp._tcp >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  skip "the Avahi daemon did not start: $(cat "$work/avahi.log")"
}

stop_avahi() {
  kill "$avahi_pid"
  wait "$avahi_pid" || true
  avahi_pid=""
}

mkdir -m 700 "$work/home" "$work/run"
cp "$1" "$work/AmbrelFTPserver"
start_program() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
    "$work/AmbrelFTPserver" --headless --port 0 --web-port 0 >"$work/out" 2>&1 &
  program_pid=$!
  for _ in $(seq 100); do
    port="$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$work/out")"
    web_port="$(sed -n 's/^Web pages at .*:\([0-9]*\)\/$/\1/p' "$work/out")"
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "the program did not start: $(cat "$work/out")"
  exit 1
}

stop_program() {
  kill -TERM "$program_pid"
  wait "$program_pid" || { echo "the program did not end cleanly: $(cat "$work/out")"; exit 1; }
  program_pid=""
}

# The resolved entries of a service type (_ftp._tcp unless given), one "port;txt" a line.
browse() { avahi-browse -rtpk "${1:-_ftp._tcp}" | awk -F';' '$1 == "=" { print $9 ";" $10 }' | sort -u; }

# Waits up to 5 s for browse (of type $3) to give what is expected.
expect_announced() {
  for _ in $(seq 25); do
    [ "$(browse "${3:-}")" = "$1" ] && return 0
    sleep 0.2
  done
  echo "expected the announcement '$1', found '$(browse "${3:-}")' ($2)"
  exit 1
}

start_avahi
start_program
expect_announced "$port;\"path=/\"" "the program runs"
expect_announced "$web_port;\"path=/\"" "the web side runs" _http._tcp

stop_avahi
kill -0 "$program_pid" || { echo "the program ended with the Avahi daemon"; exit 1; }
start_avahi
expect_announced "$port;\"path=/\"" "the daemon came back"

stop_program
expect_announced "" "the program ended"
grep -qx "Announce=1" "$work/AmbrelFTPserver.ini"

sed -i 's/^Announce=1$/Announce=0/' "$work/AmbrelFTPserver.ini"
start_program
sleep 2
expect_announced "" "the setting is off"
stop_program
echo "DNS-SD announcement ok"
