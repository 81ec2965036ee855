#!/usr/bin/env bash
# Builds kxload if need be and runs it with these arguments; see ./run.sh --help. Given no file, it
# loads the sample scene.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

names_a_file() {
    while (($#)); do
        case $1 in
            --mode | --notify | --path | --frames | --eye) shift 2 || return 1 ;;
            --) (($# > 1)); return ;;
            -*) shift ;;
            *) return 0 ;;
        esac
    done
    return 1
}

install_packages "${build_packages[@]}"
build release kxload examples

names_a_file "$@" || set -- "$(realpath --relative-to=. "$root/build/release/examples/scene.kxs")" "$@"
exec "$root/build/release/bin/kxload" "$@"
