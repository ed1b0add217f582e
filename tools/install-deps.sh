#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# Usage: tools/install-deps.sh build|test
# Installs nothing when every package is already there; never prompts.
set -euo pipefail

build_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev libpulse-dev
    libjpeg62-turbo-dev libxcb1-dev libxcb-sync-dev fonts-liberation2 fonts-dejavu-core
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
    clang libclang-rt-14-dev
    mutter xwayland
)

packages=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then
    packages+=("${test_packages[@]}")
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
