#!/usr/bin/env bash
# tallyscope against records-server on loopback with 2000 generated runs a year: the program must
# show the dashboard, write its window (1280 × 960) to a PNG and end with status 0. Against a
# server that refuses, the dashboard never comes: after the time-out the program still writes the
# window (the loading screen with its failure), says why and ends with status 1. A named pipe
# in place of the preferences file keeps nothing from starting. A normal start writes nothing to
# its log.
# Usage: smoke.sh PROGRAM SAMPLE_DATA RECORDS_SERVER WORK_DIR
set -euo pipefail
program=$1 sample_data=$2 records_server=$3 work=$4

rm -rf "$work"
mkdir -p "$work/records"
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

"$sample_data" --out "$work/records" --lines 2000 >/dev/null
"$records_server" "$work/records" >"$work/server.log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$work/server.log" | head -n 1)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "smoke: the records server did not start" >&2; exit 1; }

# run HOME_FOLDER URL SHOT TIMEOUT: the program with throw-away settings; its status.
run() {
    local home=$1
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        TALLYSCOPE_RECORDS_URL="$2" TALLYSCOPE_SCREENSHOT="$3" TALLYSCOPE_SCREENSHOT_TIMEOUT="$4" \
        "$program" >"$home/program.log" 2>&1
}

shot="$work/dashboard.png"
status=0
run "$work/home" "$url" "$shot" 60 || status=$?
if [ "$status" -ne 0 ]; then
    echo "smoke: tallyscope ended with status $status" >&2
    cat "$work/home/program.log" >&2
    exit 1
fi
[ -s "$shot" ] || { echo "smoke: no screenshot at $shot" >&2; exit 1; }
# A PNG's width and height are the big-endian words at bytes 16 and 20.
size=$(od -An -tu1 -j16 -N8 "$shot" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
[ "$size" = "1280x960" ] || { echo "smoke: the screenshot is $size, not the window's 1280x960" >&2; exit 1; }
# Every year was downloaded from the server and the dashboard took the records over.
for year in $(seq 2024 "$(date +%Y)"); do
    [ -s "$work/home/data/tallyscope/records_cache/record-$year.tsv" ] ||
        { echo "smoke: record-$year.tsv was not loaded" >&2; exit 1; }
done
# A normal start writes nothing: no warning, no trace (the offscreen platform's notes on itself
# aside, which a desktop's platform does not write).
if grep -v '^This plugin does not support' "$work/home/program.log" | grep -q .; then
    echo "smoke: a normal start wrote to its log:" >&2
    cat "$work/home/program.log" >&2
    exit 1
fi
echo "smoke: dashboard shown, $shot is $size"

# A named pipe where the preferences file belongs: opening it would block the start for ever.
# The program shows the dashboard with its defaults, says once why, and leaves the pipe be.
pipe_home="$work/pipe"
mkdir -p "$pipe_home/config/tallyscope"
mkfifo "$pipe_home/config/tallyscope/preferences.json"
status=0
run "$pipe_home" "$url" "$work/pipe.png" 60 || status=$?
if [ "$status" -ne 0 ]; then
    echo "smoke: with a pipe for preferences, tallyscope ended with status $status" >&2
    cat "$pipe_home/program.log" >&2
    exit 1
fi
[ -p "$pipe_home/config/tallyscope/preferences.json" ] ||
    { echo "smoke: the pipe in place of the preferences is gone" >&2; exit 1; }
said=$(grep -c "Not using the preferences file" "$pipe_home/program.log" || true)
[ "$said" -eq 1 ] ||
    { echo "smoke: the unusable preferences were reported $said times, not once" >&2; exit 1; }
echo "smoke: with a pipe for preferences, the dashboard shown with the defaults"

# Port 1 on loopback refuses the connection.
stuck="$work/stuck.png"
status=0
run "$work/refused" "http://127.0.0.1:1" "$stuck" 3 || status=$?
[ "$status" -eq 1 ] || { echo "smoke: with no dashboard the status is $status, not 1" >&2; exit 1; }
[ -s "$stuck" ] || { echo "smoke: no screenshot at $stuck after the time-out" >&2; exit 1; }
grep -q "the dashboard did not appear within 3 s" "$work/refused/program.log" ||
    { echo "smoke: the time-out gave no reason" >&2; cat "$work/refused/program.log" >&2; exit 1; }
echo "smoke: without a dashboard, $stuck written and status 1"
