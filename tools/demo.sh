#!/usr/bin/env bash
# Runs Tallyscope against a local records server that serves generated sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
lines=${DEMO_LINES:-200000}

data=$(mktemp -d)
log=$(mktemp)
cleanup() {
    [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$data" "$log"
}
trap cleanup EXIT

"$build/tools/sample-data/sample-data" --out "$data" --lines "$lines" >/dev/null
"$build/tools/records-server/records-server" "$data" >"$log" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do
    grep -q '^listening on ' "$log" && break
    sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$log" | head -n 1)
[ -n "$url" ] || { echo "demo: the records server did not start" >&2; exit 1; }
echo "demo: records server at $url serving $(ls "$data" | tr '\n' ' ')"

export TALLYSCOPE_RECORDS_URL="$url"
if [ -x "$build/runner/tallyscope" ]; then
    display=()
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "demo: no display found; starting the dashboard under xvfb-run"
        display=(xvfb-run -a -s "-screen 0 1600x1200x24")
    fi
    "${display[@]}" "$build/runner/tallyscope"
else
    # Until the dashboard window exists, show the same figures headless: fetch every
    # year file from the server and report over them.
    fetched=$(mktemp -d)
    for f in "$data"/record-*.tsv; do
        name=$(basename "$f")
        curl -fsS "$url/$name" -o "$fetched/$name"
    done
    if command -v python3 >/dev/null; then pretty=(python3 -m json.tool); else pretty=(cat); fi
    "$build/cli/tallyscope-stats" --top 10 "$fetched"/record-*.tsv | "${pretty[@]}"
    rm -rf "$fetched"
fi
