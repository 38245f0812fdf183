#!/usr/bin/env bash
# Starts and stops a small ClickHouse server of its own on loopback, configured from
# tools/clickhouse (the tests' configuration), for the demo and the benchmark.
#
#   tools/clickhouse-server.sh start FOLDER [SHARD_FOLDER...]
#       starts a server whose configuration, data and log live in FOLDER, on free ports, and
#       prints its HTTP address; with SHARD_FOLDERs of servers already started, it also serves
#       the cluster "tallyscope" over them (list FOLDER itself among them to make it a shard).
#       A server already running in FOLDER is left running and its address printed.
#   tools/clickhouse-server.sh stop FOLDER
#   tools/clickhouse-server.sh port FOLDER (http|tcp)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

server_program() {
    for p in clickhouse-server /usr/sbin/clickhouse-server /usr/bin/clickhouse-server; do
        if command -v "$p" >/dev/null 2>&1; then
            echo "$p"
            return
        fi
    done
    if command -v clickhouse >/dev/null 2>&1; then
        echo "clickhouse server"
        return
    fi
    echo "clickhouse-server.sh: clickhouse-server is not installed (tools/setup.sh installs it)" >&2
    exit 1
}

in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port nothing listens on and no other server of ours has taken.
free_port() {
    local port
    while true; do
        port=$((20000 + RANDOM % 30000))
        if ! in_use "$port" && ! grep -qsx "$port" /tmp/.tallyscope-clickhouse-ports-"$UID"; then
            echo "$port" >>/tmp/.tallyscope-clickhouse-ports-"$UID"
            echo "$port"
            return
        fi
    done
}

running() {
    [ -f "$1/pid" ] && kill -0 "$(cat "$1/pid")" 2>/dev/null
}

answers() {
    curl -fsS "http://127.0.0.1:$1/ping" 2>/dev/null | grep -qx 'Ok.'
}

command=${1:-}
folder=${2:-}
[ -n "$command" ] && [ -n "$folder" ] || { sed -n '2,12p' "$0" >&2; exit 2; }

case "$command" in
start)
    mkdir -p "$folder/log"
    folder="$(cd "$folder" && pwd)"
    if running "$folder" && answers "$(cat "$folder/http_port")"; then
        echo "http://127.0.0.1:$(cat "$folder/http_port")/"
        exit 0
    fi
    shift 2
    shards=""
    for shard in "$@"; do
        if [ "$(cd "$shard" 2>/dev/null && pwd)" = "$folder" ]; then
            [ -f "$folder/tcp_port" ] || free_port >"$folder/tcp_port"
        fi
        [ -f "$shard/tcp_port" ] || { echo "clickhouse-server.sh: no server in $shard" >&2; exit 1; }
        shards+="<shard><replica><host>127.0.0.1</host><port>$(cat "$shard/tcp_port")</port></replica></shard>"
    done
    [ -f "$folder/http_port" ] || free_port >"$folder/http_port"
    [ -f "$folder/tcp_port" ] || free_port >"$folder/tcp_port"
    remote=""
    [ -z "$shards" ] || remote="<tallyscope>$shards</tallyscope>"
    sed -e "s|@ROOT@|$folder|g" -e "s|@HTTP_PORT@|$(cat "$folder/http_port")|" \
        -e "s|@TCP_PORT@|$(cat "$folder/tcp_port")|" -e "s|@REMOTE_SERVERS@|$remote|" \
        "$here/clickhouse/config.xml.in" >"$folder/config.xml"
    cp "$here/clickhouse/users.xml" "$folder/users.xml"
    # shellcheck disable=SC2046
    (cd "$folder" && exec $(server_program) --config-file="$folder/config.xml" \
        >"$folder/log/stdout.log" 2>&1) &
    echo $! >"$folder/pid"
    for _ in $(seq 600); do
        if answers "$(cat "$folder/http_port")"; then
            echo "http://127.0.0.1:$(cat "$folder/http_port")/"
            exit 0
        fi
        running "$folder" || break
        sleep 0.1
    done
    echo "clickhouse-server.sh: the server in $folder did not start:" >&2
    tail -n 20 "$folder/log/error.log" "$folder/log/stdout.log" >&2 2>/dev/null || true
    exit 1
    ;;
stop)
    if running "$folder"; then
        pid=$(cat "$folder/pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$folder/pid"
    ;;
port)
    cat "$folder/${3:-http}_port"
    ;;
*)
    sed -n '2,12p' "$0" >&2
    exit 2
    ;;
esac
