#!/usr/bin/env bash
# Runs every benchmark binary of a build, then times tallyscope-stats over generated year
# files of one and ten million lines, each beside mawk (bench/count_keys.awk) and DuckDB on two
# threads (bench/duckdb/count_keys.mjs) making the same five counts over the same file, the three
# interleaved in one hyperfine run, and measures its peak memory. Each figure with a goal is
# printed as a goal line (bench/goal_line.h: name, value, unit, goal, verdict and the load
# average when it was taken); the run ends with all of them, and bench/data/bench.log keeps the
# whole output. DuckDB comes from the npm registry into bench/duckdb/node_modules on the first run;
# without it the report is compared with mawk only. Writes nothing into the tree but bench/data/
# and bench/duckdb/node_modules/ (both ignored by git).
#
# Then the memory of loading a year file of about 1 GB (bench_year_file_memory), and, over year
# files of three million lines each for 2024 up to the current year, made once
# into bench/data/responsiveness-<lines>/: the view's counts for every range and filter
# (bench_view), the window's responsiveness (bench_responsiveness) and the runs view (bench_runs).
#
# BUILD_DIR picks the build folder (default: build); BENCH_LINES the line counts (default:
# "1000000 10000000"); BENCH_RUNS the hyperfine runs per command (default: 10);
# BENCH_YEAR_LINES the lines of each year file of the responsiveness run (default: 3000000);
# BENCH_LARGE_LINES the lines of the large year file (default: 15000000, about 1 GB);
# BENCH_PARTS which parts run (default: "google report memory view responsiveness runs
# clickhouse").
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
line_counts="${BENCH_LINES:-1000000 10000000}"
runs="${BENCH_RUNS:-10}"
data="bench/data"
parts=" ${BENCH_PARTS:-google report memory view responsiveness runs clickhouse} "
runs_part() { [[ "$parts" == *" $1 "* ]]; }

if [ ! -d "$build/bench" ]; then
    echo "bench: no benchmarks in $build/bench; build first (make build)" >&2
    exit 1
fi
stats="$build/cli/tallyscope-stats"
generator="$build/tools/sample-data/sample-data"
for program in "$stats" "$generator"; do
    if [ ! -x "$program" ]; then
        echo "bench: $program missing; build first (make build)" >&2
        exit 1
    fi
done
for tool in hyperfine mawk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "bench: $tool missing; tools/setup.sh installs it" >&2
        exit 1
    fi
done

# Every line also goes to bench/data/bench.log; its goal lines close the run as a summary.
mkdir -p "$data"
log="$data/bench.log"
{

echo "== load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# DuckDB's node package ships its library; node itself comes with the machine (tools/setup.sh).
duckdb=()
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    if [ ! -d bench/duckdb/node_modules/@duckdb/node-api ]; then
        npm ci --prefix bench/duckdb --no-audit --no-fund --loglevel=error >/dev/null 2>&1 || true
    fi
    if [ -d bench/duckdb/node_modules/@duckdb/node-api ]; then
        duckdb=(node bench/duckdb/count_keys.mjs)
    fi
fi
if [ ${#duckdb[@]} -eq 0 ]; then
    echo "bench: DuckDB unavailable (node, npm or the npm registry missing); comparing with mawk only" >&2
fi

shopt -s nullglob
for bench in "$build"/bench/bench_*; do
    runs_part google || break
    [ -x "$bench" ] && [ -f "$bench" ] || continue
    # Not Google Benchmarks: they need their year files, below.
    case "$(basename "$bench")" in bench_responsiveness | bench_runs | bench_view | bench_year_file_memory | bench_clickhouse) continue ;; esac
    echo "== $(basename "$bench")"
    "$bench"
done

# Seconds of the median, and of the mean processor time (user + system), of a hyperfine JSON
# export's n-th command.
median_of() {
    sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$1" | sed -n "$2p"
}
processor_of() {
    paste <(sed -n 's/.*"user": *\([0-9.e+-]*\).*/\1/p' "$1") \
        <(sed -n 's/.*"system": *\([0-9.e+-]*\).*/\1/p' "$1") |
        sed -n "$2p" | awk '{ print $1 + $2 }'
}

# Goals of the report: wall-clock against mawk and DuckDB on two threads, each in one
# interleaved run, and the peak memory at 10 M lines.
goal_mawk() { [ "$1" -ge 10000000 ] && echo 0.30 || echo 0.35; }
goal_duckdb=0.40
goal_bytes=18

for lines in $line_counts; do
    runs_part report || break
    # One year file per line count, made again only when missing.
    folder="$data/$lines"
    file="$folder/record-2024.tsv"
    if [ ! -f "$file" ]; then
        mkdir -p "$folder"
        "$generator" --out "$folder" --lines "$lines" --seed 1 --from 2024 --to 2024
    fi
    echo "== tallyscope-stats beside mawk and DuckDB over $lines lines ($(du -h "$file" | cut -f1)), load average $(cut -d' ' -f1-3 /proc/loadavg)"
    export_file="$folder/hyperfine.json"
    commands=("$stats $file" "$stats --threads 1 $file" "mawk -f bench/count_keys.awk $file")
    if [ ${#duckdb[@]} -gt 0 ]; then
        commands+=("${duckdb[*]} $file")
    fi
    # hyperfine runs each command's runs in a row; several rounds of one run each interleave them.
    rounds="$runs"
    : >"$export_file.all"
    for round in $(seq "$rounds"); do
        hyperfine -N --warmup "$([ "$round" -eq 1 ] && echo 1 || echo 0)" --runs 1 \
            --export-json "$export_file" "${commands[@]}" >/dev/null
        for n in $(seq ${#commands[@]}); do
            echo "$n $(median_of "$export_file" "$n") $(processor_of "$export_file" "$n")"
        done >>"$export_file.all"
    done
    load="$(cut -d' ' -f1-3 /proc/loadavg)"
    records="$("$stats" "$file" | sed -n 's/^{"records": \([0-9]*\).*/\1/p')"
    peak_kib="$( { /usr/bin/time -f '%M' "$stats" "$file" >/dev/null; } 2>&1 | tail -1)"
    awk -v n="$records" -v k="$peak_kib" -v lines="$lines" -v gm="$(goal_mawk "$lines")" \
        -v gd="$goal_duckdb" -v gb="$goal_bytes" -v rounds="$rounds" -v load="$load" '
        function median(list, count,    i, j, t) {
            for (i = 1; i <= count; ++i) for (j = i + 1; j <= count; ++j)
                if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
            return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2
        }
        { c = $1; w[c, ++count[c]] = $2; p[c, count[c]] = $3 }
        # The goal line of bench/goal_line.h: name, value, unit, comparison, goal, verdict, load.
        function goal(name, value, unit, target, what) {
            printf "goal %-34s %9.2f %-5s %-2s %6g %-6s load %s # %s\n", name, value, unit, "<=",
                target, (value <= target ? "ok" : "MISSED"), load, what
        }
        END {
            for (c = 1; c <= 4; ++c) {
                if (!count[c]) continue
                for (i = 1; i <= count[c]; ++i) { a[i] = w[c, i]; b[i] = p[c, i] }
                wall[c] = median(a, count[c]); cpu[c] = median(b, count[c])
            }
            printf "   medians of %d interleaved rounds, load average %s at the end\n", rounds, load
            printf "   report (all cores)  %.3f s, processor %.3f s\n", wall[1], cpu[1]
            printf "   report (one thread) %.3f s, processor %.3f s\n", wall[2], cpu[2]
            printf "   mawk                %.3f s, processor %.3f s\n", wall[3], cpu[3]
            if (count[4]) printf "   DuckDB, 2 threads   %.3f s, processor %.3f s\n", wall[4], cpu[4]
            goal("report." lines ".vs_mawk", wall[1] / wall[3], "ratio", gm,
                sprintf("report %.3f s / mawk %.3f s, wall-clock medians", wall[1], wall[3]))
            if (count[4]) {
                what = sprintf("report %.3f s / DuckDB on 2 threads %.3f s, wall-clock medians", wall[1], wall[4])
                if (lines >= 10000000) goal("report." lines ".vs_duckdb", wall[1] / wall[4], "ratio", gd, what)
                else printf "   report / DuckDB: %.2f (%s)\n", wall[1] / wall[4], what
            }
            bytes = k * 1024 / n
            what = sprintf("peak memory %.1f MB for %d records", k * 1024 / 1e6, n)
            if (lines >= 10000000) goal("report." lines ".peak_bytes_per_record", bytes, "bytes", gb, what)
            else printf "   %s: %.2f bytes a record\n", what, bytes
        }' "$export_file.all"
done

# One year file of about 1 GB (BENCH_LARGE_LINES lines, default 15 000 000), made once: loaded
# from the records server and from the cache, with the peak memory beside its records.
if runs_part memory; then
    large_lines="${BENCH_LARGE_LINES:-15000000}"
    large="$data/large-$large_lines"
    if [ ! -f "$large/record-2025.tsv" ]; then
        mkdir -p "$large"
        "$generator" --out "$large" --lines "$large_lines" --seed 3 --from 2025 --to 2025
    fi
    echo "== bench_year_file_memory over $(du -h "$large/record-2025.tsv" | cut -f1)"
    "$build/bench/bench_year_file_memory" "$large" 2025
fi

# One file per year, each made again only when missing; a different BENCH_YEAR_LINES gets a
# folder of its own.
year_lines="${BENCH_YEAR_LINES:-3000000}"
folder="$data/responsiveness-$year_lines"
for year in $(seq 2024 "$(date +%Y)"); do
    if [ ! -f "$folder/record-$year.tsv" ] && { runs_part view || runs_part responsiveness || runs_part runs; }; then
        mkdir -p "$folder"
        "$generator" --out "$folder" --lines "$year_lines" --seed "$year" --from "$year" --to "$year"
    fi
done
if runs_part view; then
    echo "== bench_view, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$build/bench/bench_view" "$folder"
fi
if runs_part responsiveness; then
    echo "== load average before the responsiveness run: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$build/bench/bench_responsiveness" "$folder"
fi
if runs_part runs; then
    echo "== bench_runs, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$build/bench/bench_runs" "$folder"
fi

# ClickHouse: one local server of its own (tools/clickhouse-server.sh, its folder in
# bench/data/clickhouse-server, stopped at the end). Ingest of sample year files of
# BENCH_CLICKHOUSE_LINES lines (default 10 000 000, made once), reported by tallyscope-ingest
# in runs a second; then every view through ClickHouse over those runs and over
# BENCH_CLICKHOUSE_RUNS (default 100 000 000) runs generated inside the server, beside the
# in-memory source over the same year files. BENCH_CLICKHOUSE=0 leaves it out, as does
# BENCH_PARTS without "clickhouse".
if runs_part clickhouse && [ "${BENCH_CLICKHOUSE:-1}" != 0 ]; then
    ch_lines="${BENCH_CLICKHOUSE_LINES:-10000000}"
    ch_runs="${BENCH_CLICKHOUSE_RUNS:-100000000}"
    ch_files="$data/clickhouse-$ch_lines"
    if [ ! -f "$ch_files/record-$(date +%Y).tsv" ]; then
        mkdir -p "$ch_files"
        "$generator" --out "$ch_files" --lines "$ch_lines" --seed 5
    fi
    ch_server="$data/clickhouse-server"
    trap 'bash tools/clickhouse-server.sh stop "$ch_server"' EXIT
    ch_url="$(bash tools/clickhouse-server.sh start "$ch_server")"
    echo "== tallyscope-ingest of $ch_lines lines into $ch_url, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    ingest_start=$(date +%s.%N)
    "$build/ingest/tallyscope-ingest" --clickhouse "$ch_url" --database "bench_files" \
        "$ch_files"/record-*.tsv
    ingest_end=$(date +%s.%N)
    ingested="$(curl -fsS --data-binary "SELECT sum(runs) FROM bench_files.ingests WHERE (year, version) IN (SELECT year, max(version) FROM bench_files.ingests GROUP BY year)" "$ch_url")"
    # A goal line as goal_line.h writes them: at least 1 M runs a second into one server.
    awk -v n="$ingested" -v a="$ingest_start" -v b="$ingest_end" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
        'BEGIN { rate = n / (b - a) / 1e6
                 printf "goal %-34s %9.2f %-5s %-2s %6g %-6s load %s # %d runs from year files in %.1f s (M runs a second)\n",
                        "clickhouse.ingest", rate, "M/s", ">=", 1, (rate >= 1 ? "ok" : "MISSED"), load, n, b - a }'
    echo "== bench_clickhouse: $ch_runs generated runs, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$build/bench/bench_clickhouse" generate "$ch_url" "bench_generated" "$ch_runs"
    echo "== bench_clickhouse views, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$build/bench/bench_clickhouse" views "$ch_files" "$ch_url" bench_files bench_generated
    echo "== load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
} | tee "$log"
echo "== every goal of this run (name value unit comparison goal verdict load 1 5 15 minutes # what)"
grep '^goal ' "$log" || true
