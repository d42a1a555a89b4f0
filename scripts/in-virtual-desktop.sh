#!/usr/bin/env bash
# Runs a command (its arguments) inside a private virtual desktop: Xvfb (a free display number)
# with openbox as window manager (so maximising works), a private session bus with a stand-in
# notification service (e2e/desktop/notification-service.py) and WebKitWebDriver on a free port.
# Every process started here is ended on exit, whatever happens. The apps the driver starts get a
# throw-away home, data, cache, config, runtime folder and session bus, never the user's. The
# command sees:
#   WENLO_WEBDRIVER_URL, WENLO_WEBDRIVER_PID   the driver's address and process
#   WENLO_NOTIFICATIONS_RECORD                 the file where the notification service records calls
#   DISPLAY, HOME, XDG_*_HOME, XDG_RUNTIME_DIR the private desktop and folders
#   DBUS_SESSION_BUS_ADDRESS                   the private session bus
set -euo pipefail

for tool in Xvfb openbox WebKitWebDriver wmctrl node dbus-daemon /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "virtual desktop: $tool is missing: run 'make setup'" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/wenlo-desktop.XXXXXX)
pids=()

cleanup() {
  local status=$?
  # The driver's children are the app instances it started; then our own processes, newest first.
  if [[ -n ${driver_pid:-} ]]; then
    for child in $(ps -o pid= --ppid "$driver_pid" 2>/dev/null || true); do
      kill "$child" 2>/dev/null || true
    done
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() { # wait_for <description> <seconds> <command...>
  local what=$1 seconds=$2
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "virtual desktop: $what did not come up" >&2
  for log in "$work"/*.log; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  return 1
}

# A private environment: no session bus or accessibility bus of the user's desktop, our own
# data, cache, config and runtime folders, and X11 only.
mkdir -p "$work"/{data,cache,config,runtime}
chmod 700 "$work/runtime"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
export NO_AT_BRIDGE=1 GDK_BACKEND=x11
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
# The app and the driver see a home of their own, so nothing a test does lands in the real one.
mkdir -p "$work/home"
export HOME=$work/home

# Xvfb picks a free display number itself and writes it to the descriptor we give it.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for "Xvfb" 10 test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for "openbox" 10 wmctrl -m

# A session bus of our own, in the private runtime folder (where GLib also looks for it). It
# starts no services on demand: only what we start here is on it.
cat >"$work/session-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/session-bus.conf" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for "the session bus" 10 test -S "$XDG_RUNTIME_DIR/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus

export WENLO_NOTIFICATIONS_RECORD=$work/notifications.jsonl
/usr/bin/python3 "$(dirname "$0")/../e2e/desktop/notification-service.py" "$WENLO_NOTIFICATIONS_RECORD" \
  >"$work/notifications.log" 2>&1 &
pids+=($!)
wait_for "the notification service" 10 test -e "$WENLO_NOTIFICATIONS_RECORD"

port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });')
WebKitWebDriver --port="$port" --replace-on-new-session >"$work/webdriver.log" 2>&1 &
driver_pid=$!
pids+=("$driver_pid")
export WENLO_WEBDRIVER_URL=http://127.0.0.1:$port/ WENLO_WEBDRIVER_PID=$driver_pid
wait_for "WebKitWebDriver" 10 node -e "fetch(process.env.WENLO_WEBDRIVER_URL + 'status').then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))"

echo "virtual desktop: display $DISPLAY, driver on port $port"
"$@"
