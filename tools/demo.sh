#!/usr/bin/env bash
# Runs the Tallyscope dashboard against a records server on loopback that serves generated
# sample year files. Settings, cache and data live in build/demo-home, wiped at every start, so
# the demo never touches the user's own preferences or cache. Without a display the dashboard
# runs under xvfb-run, writes build/demo.png once it is on screen, and the demo ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
lines=${DEMO_LINES:-200000}
program="$build/runner/tallyscope"
[ -x "$program" ] || { echo "demo: $program is missing; run make demo" >&2; exit 1; }

home="$build/demo-home"
rm -rf "$home"
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/records"
home=$(cd "$home" && pwd)
log="$home/records-server.log"

server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

"$build/tools/sample-data/sample-data" --out "$home/records" --lines "$lines" >/dev/null
"$build/tools/records-server/records-server" "$home/records" >"$log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
    grep -q '^listening on ' "$log" && break
    sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$log" | head -n 1)
[ -n "$url" ] || { echo "demo: the records server did not start" >&2; cat "$log" >&2; exit 1; }
echo "demo: records server at $url serving $(cd "$home/records" && ls | tr '\n' ' ')"

export TALLYSCOPE_RECORDS_URL="$url"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "demo: the dashboard is open; close its window to end the demo"
    "$program"
    exit 0
fi

shot="$build/demo.png"
rm -f "$shot"
echo "demo: no display found; running the dashboard under xvfb-run"
# The screenshot shows the English dashboard whatever this machine's locale is.
status=0
LANG=en_US.UTF-8 LC_ALL= TALLYSCOPE_SCREENSHOT="$(pwd)/$shot" \
    xvfb-run -a -s "-screen 0 1600x1200x24" "$program" || status=$?
if [ "$status" -ne 0 ] || [ ! -s "$shot" ]; then
    echo "demo: the dashboard did not come up (status $status)" >&2
    exit 1
fi
echo "demo: wrote $shot"
