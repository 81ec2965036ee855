#!/usr/bin/env bash
# usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer's options]
#
# Runs one target of tests/fuzz. Its corpus, and any input that makes it fail, are kept under
# build/sanitize/fuzz.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if (($# < 2)) || [[ ! -f $root/tests/fuzz/$1Fuzzer.cpp ]]; then
    echo "usage: $0 TARGET SECONDS [libFuzzer's options]" >&2
    echo "targets:" $(basename -s Fuzzer.cpp "$root"/tests/fuzz/*Fuzzer.cpp) >&2
    exit 2
fi
target=$1 seconds=$2
shift 2

install_packages "${build_packages[@]}" "${test_packages[@]}"
build sanitize "${target}Fuzzer"

folder=$root/build/sanitize/fuzz
exec "$folder/${target}Fuzzer" --seeds="$folder/$target" "$folder/$target" \
    -max_total_time="$seconds" -timeout=30 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$folder/$target-" "$@"
