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
source tools/open-dashboard.sh
open_dashboard demo "$program" "$build/demo.png" "$home"
