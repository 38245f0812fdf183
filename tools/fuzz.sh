#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build (make fuzz) for FUZZ_SECONDS seconds each
# (default 60). The seeds in tests/fuzz/corpus are read, never written: what a fuzzer adds
# goes to build-fuzz/corpus/TARGET, and an input that breaks a promise or crashes goes to
# build-fuzz/findings/TARGET/, to be added to the seed corpus once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"

declare -A dictionaries=(
    [year_file_bytes]=year_file.dict
    [year_file_pieces]=year_file.dict
    [number_texts]=number_texts.dict
    [preferences_reader]=preferences_reader.dict
)

status=0
for target in year_file_bytes year_file_pieces number_texts preferences_reader; do
    fuzzer="$build/tests/fuzz/fuzz_$target"
    if [ ! -x "$fuzzer" ]; then
        echo "fuzz: $fuzzer missing; build it with make fuzz" >&2
        exit 1
    fi
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    echo "== fuzz_$target for ${seconds} s"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="tests/fuzz/${dictionaries[$target]}" \
        -artifact_prefix="$build/findings/$target/" \
        "$build/corpus/$target" "tests/fuzz/corpus/$target"; then
        echo "fuzz: fuzz_$target found a failing input in $build/findings/$target/" >&2
        status=1
    fi
done
exit "$status"
