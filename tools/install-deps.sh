#!/usr/bin/env bash
# Installs every package the build and the tests need. Safe to run again:
# apt-get skips what is already there. Debian packages only.
set -euo pipefail

PKGS=(
  cmake ninja-build make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64
  xvfb xauth
  libgl1-mesa-dri libglx-mesa0 mesa-utils
  googletest
  libz-mingw-w64-dev libgcrypt-mingw-w64-dev
  libstb-dev fonts-dejavu-core
  libmsgpuck-dev
  libglm-dev
  libboost-dev
  libtinygltf-dev nlohmann-json3-dev
  x11-xkb-utils
  lame mpg123 python3 python3-numpy python3-scipy python3-cryptography sox
  pulseaudio pulseaudio-utils
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
