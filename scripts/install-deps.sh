#!/usr/bin/env bash
# Installs everything the builds and tests need from Debian's packages (Debian 12). Skips apt
# when every package is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev clang-format python3 iproute2
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 xvfb imagemagick
    libssl-dev zlib1g-dev libcurl4-openssl-dev libpng-dev libidn2-dev
    nlohmann-json3-dev libcli11-dev googletest libgtest-dev libbenchmark-dev
    tor-geoipdb iso-codes fonts-wine fonts-wqy-microhei xdotool locales
    librsvg2-bin fonts-dejavu-core fonts-dejavu-extra
    dpkg-dev file lintian osslsigncode openssl
    dnsmasq-base
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
