#!/usr/bin/env bash
# Checks the formatting, then builds and runs the tests twice: optimised, and under the sanitizers.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$root"

install_packages "${build_packages[@]}" "${test_packages[@]}"

find src host tests examples bench \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 clang-format-14 --dry-run --Werror

for preset in release sanitize; do
    build "$preset"
    ctest --preset "$preset" --parallel "$(nproc)"
done
