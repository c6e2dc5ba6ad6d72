# shellcheck shell=bash
# Shared by ./play and ./check: installs whatever is missing and builds a preset.

missing_packages() {
    local package
    for package in $(grep -v '^#' scripts/packages.txt); do
        dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || echo "$package"
    done
    command -v npm >/dev/null || echo npm
}

install_packages() {
    if ! command -v apt-get >/dev/null; then
        echo "This is not a Debian system. Make sure that npm and the equivalents of these packages are installed:"
        grep -v '^#' scripts/packages.txt | xargs | fold -s
        return
    fi
    local missing as_root=()
    mapfile -t missing < <(missing_packages)
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || as_root=(sudo)
    echo "Installing ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

install_node_modules() {
    cmp -s package-lock.json node_modules/.installed && return
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.installed
}

set_up() {
    install_packages
    install_node_modules
}

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset"
    cmake --build --preset "$preset" ${1:+--target "$@"}
}

# The game and its benchmarks keep their heap in the kernel's 2 MB pages where it offers them: a crowded battle reads
# a thousand fighters' objects a frame from all over a heap of a few hundred megabytes, which 4 KB pages spread over
# more addresses than the processor keeps at hand. A setting of the caller's own comes after, so it still holds.
large_pages() {
    echo "glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}"
}
