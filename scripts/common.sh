# Shared by run.sh, test.sh and bench.sh: installs what is missing, then configures and builds.
# Sourced, not run; expects $root to be the checkout.

die() { echo "velmora: $*" >&2; exit 1; }

packages() { grep -v '^\s*#' "$root/scripts/packages.txt" | grep -v '^\s*$'; }

is_debian12() {
    [ -r /etc/os-release ] || return 1
    . /etc/os-release
    [ "${ID:-}" = debian ] && [ "${VERSION_ID:-}" = 12 ]
}

install_missing() {
    local missing=()
    if ! command -v dpkg-query >/dev/null; then
        echo "velmora: this is not Debian 12; install the equivalents of these packages, then run again:" >&2
        packages | sed 's/^/  /' >&2
        command -v clang++-19 >/dev/null && command -v cmake >/dev/null || exit 1
        return 0
    fi
    for p in $(packages); do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! is_debian12; then
        echo "velmora: this system is not Debian 12; these packages (Debian 12 names) are missing:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        echo "velmora: trying to install them anyway" >&2
    fi
    echo "velmora: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null || die "apt-get update failed"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
        || die "could not install: ${missing[*]}"
}

build_preset() {
    local preset=$1
    cmake --preset "$preset" >/dev/null || die "configuring $preset failed"
    cmake --build --preset "$preset" || die "building $preset failed"
}

jobs() { nproc 2>/dev/null || echo 4; }
