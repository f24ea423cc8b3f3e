#!/usr/bin/env bash
# Fetches Debian's source package of Bullet with a private apt list (the system's sources stay
# as they are) and builds its three libraries the game uses with emscripten, into build/web-deps/.
# Done once: a later run finds the installed libraries and returns.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD/build/web-deps"
prefix="$root/bullet-install"
[ -f "$prefix/lib/libBulletDynamics.a" ] && exit 0

# The Debian mirror the system already uses, with deb-src instead of deb.
mirror=$( (awk '/^URIs:/ {print $2}' /etc/apt/sources.list.d/*.sources 2>/dev/null;
  awk '/^deb / {print $2}' /etc/apt/sources.list 2>/dev/null) | grep -v -e security -e updates |
  head -n1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
apt_dir="$root/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$root/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
  >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update -qq
# The version of the binary package installed for the desktop build, so both builds use one Bullet.
version=$(dpkg-query -W -f='${source:Version}' libbullet-dev 2>/dev/null || true)
(cd "$root/src" && apt-get "${apt_opts[@]}" source -qq "bullet${version:+=$version}" >/dev/null)
src=$(find "$root/src" -maxdepth 1 -type d -name 'bullet-*' | head -n1)

export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$src" -B "$root/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$root/bullet-cmake.log"
cmake --build "$root/bullet-build" -j "${JOBS:-$(nproc)}" \
  --target LinearMath BulletCollision BulletDynamics >"$root/bullet-build.log"
mkdir -p "$prefix/lib" "$prefix/include"
find "$root/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
ln -sfn "$src/src" "$prefix/include/bullet"
echo "web: Bullet $(basename "$src") built for the browser"
