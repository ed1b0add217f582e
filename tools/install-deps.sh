#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, by their
# names on this machine's release (Debian 12 or 13).
# Usage: tools/install-deps.sh build|test
#        tools/install-deps.sh --list build|test   prints the names and installs nothing
# Installs nothing when every package is already there; never prompts.
set -euo pipefail

# The same name on both releases.
build_packages=(
    g++ cmake ninja-build
    qt6-base-dev qt6-qpa-plugins libgl-dev libpulse-dev
    libjpeg62-turbo-dev libxcb1-dev libxcb-sync-dev fonts-dejavu-core
    libxkbcommon-dev libxkbcommon-x11-dev qt6-wayland
    qt6-base-private-dev libwayland-dev libwayland-bin wayland-protocols
)
test_packages=(
    googletest libgtest-dev
    xvfb xauth xdotool x11-utils x11-xserver-utils dbus dbus-x11 strace
    at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0
    pulseaudio pulseaudio-utils sox python3-numpy
    x11-apps desktop-file-utils appstream dpkg-dev lintian
    libx11-dev libxtst-dev libxdamage-dev qt6-multimedia-dev
    pipewire pipewire-pulse wireplumber libpipewire-0.3-dev
    clang
    mutter xwayland
    git mmdebstrap
)
# Where the names differ; "-" where a release needs nothing.
#   kind   Debian 12            Debian 13
by_release=(
    "build pkg-config           pkgconf"
    "build fonts-liberation2    fonts-liberation"
    "test  libclang-rt-14-dev   libclang-rt-19-dev"
    "test  -                    kwin-wayland"
)
releases=(12 13)

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
kind=${1:-build}
case "$kind" in
build | test) ;;
*)
    echo "usage: $0 [--list] build|test" >&2
    exit 2
    ;;
esac

# The names of one kind on one release (its column in by_release), or on every release.
names_of() {
    local wanted=$1 column=$2 row kind_of names
    if [ "$wanted" = build ]; then
        printf '%s\n' "${build_packages[@]}"
    else
        printf '%s\n' "${test_packages[@]}"
    fi
    for row in "${by_release[@]}"; do
        read -r kind_of names <<<"$row"
        [ "$kind_of" = "$wanted" ] || continue
        read -r -a names <<<"$names"
        if [ "$column" = all ]; then
            printf '%s\n' "${names[@]}"
        else
            printf '%s\n' "${names[$column]}"
        fi
    done | grep -vx -- -
}

# The kinds a run installs: test builds too.
kinds=(build)
[ "$kind" = test ] && kinds+=(test)

# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-}")
column=
for i in "${!releases[@]}"; do
    [ "$release" = "debian-${releases[$i]}" ] && column=$i
done
if [ -z "$column" ]; then
    # shellcheck source=/dev/null
    name=$(. /etc/os-release && echo "${PRETTY_NAME:-$release}")
    {
        echo "tools/install-deps.sh knows the package names of Debian $(IFS=/ && echo "${releases[*]}") only; this is $name."
        echo "It looks for these packages (where the releases name one differently, every name is given):"
        for k in "${kinds[@]}"; do names_of "$k" all; done | sort -u | tr '\n' ' '
        echo
    } >&2
    exit 1
fi

packages=()
for k in "${kinds[@]}"; do
    mapfile -t -O "${#packages[@]}" packages < <(names_of "$k" "$column")
done
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

"${sudo[@]}" apt-get update -q </dev/null
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
