# Shared by the project's scripts. Source it; it sets `root` to the top of the tree.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_packages=(g++ cmake ninja-build libgl-dev libegl-dev libgtest-dev libgmock-dev libbenchmark-dev)
test_packages=(clang-14 libclang-rt-14-dev llvm-14 clang-format-14 clang-tidy-14 pkgconf
               libegl-mesa0 libgl1-mesa-dri)

# Installs those of the named Debian packages that are missing.
install_packages() {
    local package missing=() sudo=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
} >&2

# build PRESET [TARGET...]: writes to standard error, and nothing when all is up to date.
build() {
    local preset=$1 folder=$root/build/$1
    shift
    [[ -f $folder/build.ninja ]] || cmake -S "$root" --preset "$preset" >/dev/null
    [[ $(ninja -C "$folder" -n "$@") == *"no work to do"* ]] || ninja -C "$folder" "$@"
} >&2
