#!/usr/bin/env bash
# Runs the Tallyscope dashboard on a ClickHouse cluster of two local shards: starts both
# servers (tools/clickhouse-server.sh), ingests generated sample year files into them with
# tallyscope-ingest and opens the dashboard with TALLYSCOPE_CLICKHOUSE_URL pointing at the
# first, which serves the cluster's Distributed tables. Settings, data and the servers' folders
# live in build/demo-cluster-home, wiped at every start; the servers stop when the demo ends.
# Without a display the dashboard runs under xvfb-run, writes build/demo-cluster.png once its
# figures are on screen, and the demo ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
lines=${DEMO_LINES:-200000}
program="$build/runner/tallyscope"
ingest="$build/ingest/tallyscope-ingest"
for needed in "$program" "$ingest" "$build/tools/sample-data/sample-data"; do
    [ -x "$needed" ] || { echo "demo-cluster: $needed is missing; run make demo-cluster" >&2; exit 1; }
done

home="$build/demo-cluster-home"
if [ -d "$home" ]; then
    # Servers a demo that was killed left running.
    for shard in "$home"/shard-*; do
        [ -d "$shard" ] && bash tools/clickhouse-server.sh stop "$shard"
    done
fi
rm -rf "$home"
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/records" "$home/shard-a" "$home/shard-b"
home=$(cd "$home" && pwd)

cleanup() {
    bash tools/clickhouse-server.sh stop "$home/shard-a" || true
    bash tools/clickhouse-server.sh stop "$home/shard-b" || true
}
trap cleanup EXIT

"$build/tools/sample-data/sample-data" --out "$home/records" --lines "$lines" >/dev/null
second=$(bash tools/clickhouse-server.sh start "$home/shard-b")
# The first shard is also the server the dashboard asks: it knows the cluster of both.
first=$(bash tools/clickhouse-server.sh start "$home/shard-a" "$home/shard-a" "$home/shard-b")
echo "demo-cluster: shards at $first and $second"

"$ingest" --clickhouse "$first" --database demo --cluster tallyscope \
    --shard "$first" --shard "$second" "$home"/records/record-*.tsv

export TALLYSCOPE_CLICKHOUSE_URL="${first}?database=demo"
echo "demo-cluster: the dashboard asks $TALLYSCOPE_CLICKHOUSE_URL"
source tools/open-dashboard.sh
open_dashboard demo-cluster "$program" "$build/demo-cluster.png" "$home"
