#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the plug-ins and the host.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

install_packages "${build_packages[@]}" "${test_packages[@]}"
build sanitize build.ninja

find src host -name '*.cpp' -print0 |
    xargs -0 -n 4 -P "$(nproc)" clang-tidy-14 -p build/sanitize --quiet \
        --extra-arg=-fno-caret-diagnostics  # or it counts aloud the warnings of system headers
