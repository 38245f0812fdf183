#!/usr/bin/env bash
# Runs every benchmark binary of a build, then times tallyscope-stats over generated year
# files of one and ten million lines, each beside mawk making the same five counts over the
# same file in the same run (bench/count_keys.awk), and measures its peak memory. Writes
# nothing into the tree but bench/data/ (ignored by git).
#
# Then the memory of loading a year file of about 1 GB (bench_year_file_memory), and, over year
# files of three million lines each for 2024 up to the current year, made once
# into bench/data/responsiveness-<lines>/: the view's counts for every range and filter
# (bench_view), the window's responsiveness (bench_responsiveness) and the runs view (bench_runs).
#
# BUILD_DIR picks the build folder (default: build); BENCH_LINES the line counts (default:
# "1000000 10000000"); BENCH_RUNS the hyperfine runs per command (default: 10);
# BENCH_YEAR_LINES the lines of each year file of the responsiveness run (default: 3000000);
# BENCH_LARGE_LINES the lines of the large year file (default: 15000000, about 1 GB).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
line_counts="${BENCH_LINES:-1000000 10000000}"
runs="${BENCH_RUNS:-10}"
data="bench/data"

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

echo "== load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

shopt -s nullglob
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] && [ -f "$bench" ] || continue
    # Not Google Benchmarks: they need their year files, below.
    case "$(basename "$bench")" in bench_responsiveness | bench_runs | bench_view | bench_year_file_memory) continue ;; esac
    echo "== $(basename "$bench")"
    "$bench"
done

# Seconds of the mean of a hyperfine JSON export's n-th command.
mean_of() {
    sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' "$1" | sed -n "$2p"
}

for lines in $line_counts; do
    # One year file per line count, made again only when missing.
    folder="$data/$lines"
    file="$folder/record-2024.tsv"
    if [ ! -f "$file" ]; then
        mkdir -p "$folder"
        "$generator" --out "$folder" --lines "$lines" --seed 1 --from 2024 --to 2024
    fi
    echo "== tallyscope-stats beside mawk over $lines lines ($(du -h "$file" | cut -f1))"
    export_file="$folder/hyperfine.json"
    hyperfine -N --warmup 1 --runs "$runs" --export-json "$export_file" \
        "$stats $file" \
        "$stats --records $file" \
        "mawk -f bench/count_keys.awk $file"
    stats_mean="$(mean_of "$export_file" 1)"
    records_mean="$(mean_of "$export_file" 2)"
    mawk_mean="$(mean_of "$export_file" 3)"
    records="$("$stats" "$file" | sed -n 's/^{"records": \([0-9]*\).*/\1/p')"
    peak_kib="$( { /usr/bin/time -f '%M' "$stats" "$file" >/dev/null; } 2>&1 | tail -1)"
    awk -v s="$stats_mean" -v r="$records_mean" -v m="$mawk_mean" -v n="$records" \
        -v k="$peak_kib" 'BEGIN {
            printf "   counts:     %.3f s = %.2f x mawk (%.3f s)\n", s, s / m, m
            printf "   --records:  %.3f s = %.2f x mawk\n", r, r / m
            printf "   peak memory %.1f MB for %d records: %.1f bytes per record\n",
                k * 1024 / 1e6, n, k * 1024 / n
        }'
done

# One year file of about 1 GB (BENCH_LARGE_LINES lines, default 15 000 000), made once: loaded
# from the records server and from the cache, with the peak memory beside its records.
large_lines="${BENCH_LARGE_LINES:-15000000}"
large="$data/large-$large_lines"
if [ ! -f "$large/record-2025.tsv" ]; then
    mkdir -p "$large"
    "$generator" --out "$large" --lines "$large_lines" --seed 3 --from 2025 --to 2025
fi
echo "== bench_year_file_memory over $(du -h "$large/record-2025.tsv" | cut -f1)"
"$build/bench/bench_year_file_memory" "$large" 2025

# One file per year, each made again only when missing; a different BENCH_YEAR_LINES gets a
# folder of its own.
year_lines="${BENCH_YEAR_LINES:-3000000}"
folder="$data/responsiveness-$year_lines"
for year in $(seq 2024 "$(date +%Y)"); do
    if [ ! -f "$folder/record-$year.tsv" ]; then
        mkdir -p "$folder"
        "$generator" --out "$folder" --lines "$year_lines" --seed "$year" --from "$year" --to "$year"
    fi
done
echo "== bench_view, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_view" "$folder"
echo "== load average before the responsiveness run: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_responsiveness" "$folder"
echo "== bench_runs, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_runs" "$folder"
