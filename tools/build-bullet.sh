#!/usr/bin/env bash
# Usage: tools/build-bullet.sh BUILD_DIR
# Builds the soft-body reference of the cloth benchmark from its Debian
# source package (the one behind libbullet-dev): LinearMath, collision,
# dynamics and soft bodies, with the x86_64 mingw compiler, into
# BUILD_DIR/ref/bullet (libbullet.a and include). Run on the benchmark path
# only; does nothing when the library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/bullet
[ -e "$out/libbullet.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" bullet "$build/ref-src")
obj=$out/obj
mkdir -p "$obj" "$out/include"
export src obj
find "$src/src/LinearMath" "$src/src/BulletCollision" "$src/src/BulletDynamics" -name '*.cpp' -print0 |
  cat - <(find "$src/src/BulletSoftBody" -maxdepth 1 -name '*.cpp' -print0) |
  xargs -0 -P 3 -I{} bash -c 'f={}; rel=${f#$src/src/}; name=${rel//\//_};
    x86_64-w64-mingw32-g++-posix -O2 -DNDEBUG -DBT_NO_PROFILE -I"$src/src" -c "$f" -o "$obj/${name%.cpp}.o"'
x86_64-w64-mingw32-ar rcs "$out/libbullet.a" "$obj"/*.o
(cd "$src/src" && find LinearMath BulletCollision BulletDynamics BulletSoftBody -name '*.h' -exec cp --parents {} "$out/include/" \;)
cp "$src/src/btBulletDynamicsCommon.h" "$src/src/btBulletCollisionCommon.h" "$out/include/"
echo "$out/libbullet.a"
