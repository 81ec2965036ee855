#!/usr/bin/env bash
# usage: scripts/bench.sh [Google Benchmark's options, such as --benchmark_filter='bare|city']
#
# Runs the benchmarks of bench/ and prints each measure beside its goal. The inputs, about 1 GB, are
# kept under build/release/bench/inputs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_packages "${build_packages[@]}"
build release benchmarks benchmarkInputs

cd "$root/build/release/bench/inputs"
exec ../benchmarks "$@"
