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

# Most of a run's time would otherwise go into libFuzzer's entropic schedule, which searches a list
# for every edge that an input reaches, and into the fresh pages that a large quarantine needs.
export ASAN_OPTIONS=quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1:${ASAN_OPTIONS:-}
folder=$root/build/sanitize/fuzz
exec "$folder/${target}Fuzzer" --seeds="$folder/$target" "$folder/$target" \
    -max_total_time="$seconds" -timeout=30 -entropic=0 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$folder/$target-" "$@"
