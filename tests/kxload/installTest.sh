#!/usr/bin/env bash
# usage: installTest.sh COMPILER SOURCE_TREE BUILD_TREE
#
# An installation must stand by itself: its headers compile, and both kxload and an application built
# against it find its plug-ins.
set -euo pipefail
compiler=$1 source=$2 build=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

find include -name '*.h' -printf '#include "%P"\n' >all.cpp
"$compiler" -std=c++20 -Iinclude -fsyntax-only all.cpp

"$compiler" -std=c++20 -Iinclude "$source/examples/application.cpp" -Llib -lkxtoolkit \
    -Wl,-rpath,"$prefix/lib" -o application
[[ $(./application "$build/examples/crate.3ds") == "2 high" ]]

bin/kxload --summary "$build/examples/scene.kxs"
[[ $(ls lib/kxdb | wc -l) == 6 ]]

# The plug-ins take the toolkit from the application.
[[ $(readelf -d lib/kxdb/*.so) != *libkxtoolkit* ]]
