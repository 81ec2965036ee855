#!/usr/bin/env bash
# usage: installTest.sh COMPILER SOURCE_TREE BUILD_TREE [COMPILER_LAUNCHER]
#
# An installation stands by itself, wherever it is moved: its headers compile; kxload, and the
# application of the examples built with CMake and with pkg-config, find the toolkit and every
# plug-in; and a program that links a plug-in shares it with the toolkit.
set -euo pipefail
compiler=$1 source=$2 build=$3 launcher=${4:-}
samples=$build/examples
unset LD_LIBRARY_PATH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Paths in the folder of each run count as relative, so that a cache finds its compilations.
export CCACHE_BASEDIR=$work
cmake --install "$build" --prefix "$work/installed" >/dev/null
# Nothing may depend on the folder that it was installed in.
prefix=$work/moved
mv "$work/installed" "$prefix"

cd "$prefix"
find include -name '*.h' -printf '#include "%P"\n' | sort >"$work/all.cpp"
$launcher "$compiler" -std=c++20 -Iinclude -c "$work/all.cpp" -o "$work/all.o"

bin/kxload --summary "$samples/scene.kxs" >/dev/null
[[ $(ls lib/kxdb | wc -l) == 6 ]]
# The plug-ins take the toolkit from the application.
[[ $(readelf -d lib/kxdb/*.so) != *libkxtoolkit* ]]

# finds ARGUMENTS...: whether find_package, with these after the package's name, finds it.
finds() {
    mkdir -p "$work/finds"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(Finds NONE)\n%s\n' \
        "find_package(ZelvaneLoaders $* CONFIG REQUIRED)" >"$work/finds/CMakeLists.txt"
    rm -rf "$work/finds/build"
    cmake -S "$work/finds" -B "$work/finds/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null 2>&1
}
finds 15.2 COMPONENTS kxtoolkit kxflt15_4 kx3ds kxkxs kxlodfix_ogl kxspherepatch3
if finds 16 || finds COMPONENTS kxflt15_4 kxflt; then
    echo "find_package accepts a version or a component that the installation lacks" >&2
    exit 1
fi
finds OPTIONAL_COMPONENTS kxflt

# withCMake FOLDER PROGRAM: configures the project in FOLDER and builds its PROGRAM there.
withCMake() {
    cmake -S "$1" -B "$work/$2" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$compiler" \
        ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} >/dev/null
    cmake --build "$work/$2" >/dev/null
    mv "$work/$2/$2" "$work/$2-cmake"
}

# withPkgConfig SOURCE PROGRAM [LIBRARY...]: compiles and links in two steps, so that a cache can
# keep the first.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
withPkgConfig() {
    local source=$1 program=$work/$2-pkgconfig
    shift 2
    # shellcheck disable=SC2046 # pkg-config gives several words
    $launcher "$compiler" -std=c++20 $(pkg-config --cflags zelvane-loaders) -c "$source" \
        -o "$program.o"
    # shellcheck disable=SC2046
    "$compiler" "$program.o" "$@" $(pkg-config --libs zelvane-loaders) -o "$program"
}

application=$source/examples/application
withCMake "$application" application
withPkgConfig "$application/application.cpp" application
for program in "$work"/application-{cmake,pkgconfig}; do
    [[ $("$program" "$samples/airfield.flt" | tail -1) == "$samples/airfield.flt: 30 by 20 by 7" ]]
    # A list of models in every format: each plug-in is found, and each model.
    "$program" "$samples/scene.kxs" >/dev/null 2>"$work/notices"
    [[ -z $(grep -v '^notice:' "$work/notices") ]]
done

plugin=$source/tests/install/plugin
plugins=$(pkg-config --variable=plugindir zelvane-loaders)
withCMake "$plugin" callsPlugin
withPkgConfig "$plugin/callsPlugin.cpp" callsPlugin -L"$plugins" -lkxflt15_4 -Wl,-rpath,"$plugins"
for program in "$work"/callsPlugin-{cmake,pkgconfig}; do
    "$program" "$samples/airfield.flt" >/dev/null
done
