#!/usr/bin/env bash
# Runs every benchmark binary of a build, then times tallyscope-stats over a generated
# year file of one million lines. Writes nothing into the tree but bench/data/ (ignored
# by git). BUILD_DIR picks the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
lines="${BENCH_LINES:-1000000}"
data="bench/data"

if [ ! -d "$build/bench" ]; then
    echo "bench: no benchmarks in $build/bench; build first (make build)" >&2
    exit 1
fi

shopt -s nullglob
benches=("$build"/bench/bench_*)
for bench in "${benches[@]}"; do
    [ -x "$bench" ] && [ -f "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench"
done

stats="$build/cli/tallyscope-stats"
generator="$build/tools/sample-data/sample-data"
if [ ! -x "$stats" ] || [ ! -x "$generator" ]; then
    echo "bench: $stats or $generator missing; build first (make build)" >&2
    exit 1
fi

# One year file, made again only when the line count changed.
file="$data/record-2024.tsv"
if [ ! -f "$file" ] || [ "$(cat "$data/lines" 2>/dev/null)" != "$lines" ]; then
    mkdir -p "$data"
    "$generator" --out "$data" --lines "$lines" --seed 1 --from 2024 --to 2024
    echo "$lines" >"$data/lines"
fi

echo "== tallyscope-stats over $lines lines ($(du -h "$file" | cut -f1))"
if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 1 --runs 10 \
        "$stats $file" \
        "$stats --records $file"
else
    for args in "" "--records"; do
        echo "-- tallyscope-stats $args"
        # shellcheck disable=SC2086
        time "$stats" $args "$file" >/dev/null
    done
fi
