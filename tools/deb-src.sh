#!/usr/bin/env bash
# Usage: tools/deb-src.sh PACKAGE[=VERSION] DEST_DIR
# Fetches and unpacks a Debian source package into DEST_DIR (once), for
# references that benchmarks and tests build with mingw-w64. Adds a deb-src
# entry beside the system's binary sources the first time.
set -euo pipefail
pkg=$1
name=${pkg%%=*}
dest=$2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
list=/etc/apt/sources.list.d/sk-deb-src.sources
if [ ! -e "$list" ]; then
  src=/etc/apt/sources.list.d/debian.sources
  sed 's/^Types: deb$/Types: deb-src/' "$src" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
fi
mkdir -p "$dest"
cd "$dest"
if ! ls -d "$name"-*/ >/dev/null 2>&1; then
  command -v dpkg-source >/dev/null || $SUDO apt-get install -y -qq --no-install-recommends dpkg-dev
  apt-get source -qq "$pkg" >/dev/null
fi
ls -d "$name"-*/ | head -1
