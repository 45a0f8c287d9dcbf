#!/usr/bin/env bash
# Builds the browser version into build/web/: index.html, the wasm module, its JS loader,
# the packed content, the manifest and the service worker; then prints their sizes.
#
# Offline apart from Debian: emscripten comes from Debian's package, and the libraries it
# has no port of here (SDL2, Bullet, Recast/Detour, SQLite) are built with it from their
# Debian source packages. emcc never fetches a port. The first run takes several minutes
# (the libraries); later runs rebuild only the game.
#
#   bash scripts/build-web.sh            # build
#   RS_WEB_JOBS=2 bash scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${RS_WEB_JOBS:-4}
deps=$root/build/web-deps
prefix=$deps/prefix
out=$root/build/web

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "build-web: run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi

# --- Debian packages the web build needs (the desktop's install-deps stays as it is) ---
packages=(emscripten dpkg-dev tcl gcc make cmake ninja-build python3 gzip
          libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libstb-dev libtweeny-dev
          libgl-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The libraries' sources come from Debian's source packages: an entry for them, if none is set.
src_list=/etc/apt/sources.list.d/railstrike-web-src.sources
update=0
if [ ! -f "$deps/src/.fetched" ] && ! grep -rqs -e '^Types:.*deb-src' -e '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "build-web: adding a deb-src entry for bookworm ($src_list)"
  "${as_root[@]}" tee "$src_list" >/dev/null <<'EOF2'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF2
  update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $update -eq 1 ]; then
  "${as_root[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "build-web: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- emscripten: Debian's prebuilt system libraries, and never a download ---
# Debian's cache is frozen (nothing is built into it, no port is fetched). A user who cannot
# lock it gets a writable copy.
export EM_FROZEN_CACHE=1
# emcc's JS optimiser needs Debian's acorn, which a node from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ -z "${EM_CACHE:-}" ]; then
  if [ -w /usr/share/emscripten/cache ]; then
    export EM_CACHE=/usr/share/emscripten/cache
  else
    export EM_CACHE=$deps/em-cache
    [ -d "$EM_CACHE/sysroot" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
  fi
fi

# --- the libraries, from Debian's source packages, built once with emscripten ---
mkdir -p "$deps/src" "$prefix/include/GL"
if [ ! -f "$deps/src/.fetched" ]; then
  (cd "$deps/src" && apt-get source -qq libsdl2 bullet recastnavigation sqlite3)
  touch "$deps/src/.fetched"
fi
srcdir() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | sort | tail -1; }

cmake_lib() {  # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  [ -f "$deps/.built-$name" ] && return 0
  echo "build-web: building $name with emscripten"
  emcmake cmake -G Ninja -S "$src" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log" 2>&1 ||
    { tail -30 "$deps/build-$name.log" >&2; exit 1; }
  cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/build-$name.log" 2>&1 &&
    cmake --install "$deps/build-$name" >>"$deps/build-$name.log" 2>&1 ||
    { tail -30 "$deps/build-$name.log" >&2; exit 1; }
  touch "$deps/.built-$name"
}

cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_lib bullet "$(srcdir bullet)" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
cmake_lib recast "$(srcdir recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF

# SQLite: its amalgamation is generated natively (tclsh), then compiled with emcc. One page
# and no other process: exclusive locking, so its write-ahead log needs no shared memory.
if [ ! -f "$deps/.built-sqlite" ]; then
  echo "build-web: building sqlite with emscripten"
  s=$(srcdir sqlite3)
  mkdir -p "$deps/build-sqlite"
  (cd "$deps/build-sqlite" && "$s/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) >"$deps/build-sqlite.log" 2>&1 ||
    { tail -30 "$deps/build-sqlite.log" >&2; exit 1; }
  emcc -O2 -c "$deps/build-sqlite/sqlite3.c" -o "$deps/build-sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED
  mkdir -p "$prefix/lib"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build-sqlite/sqlite3.o"
  cp "$deps/build-sqlite/sqlite3.h" "$prefix/include/"
  touch "$deps/.built-sqlite"
fi
# The renderer's GL declarations (the web build looks the same functions up in WebGL2).
cp -p /usr/include/GL/glcorearb.h "$prefix/include/GL/"

# --- the game ---
emcmake cmake -G Ninja -S "$root" -B "$root/build/web-build" -DRS_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DRS_WEB_PREFIX="$prefix" -DRS_BUILD_TESTS=OFF -DRS_BUILD_BENCH=OFF \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$root/build/web-build" -j "$jobs" --target railstrike_web

rm -rf "$out"
mkdir -p "$out"
cp "$root"/build/web-build/web/railstrike.{js,wasm,data} "$out/"
cp "$root"/web/{index.html,manifest.webmanifest,sw.js,icon.svg} "$out/"
# The service worker's cache is named after what it caches, so a new build replaces the old.
version=$(cat "$out"/railstrike.{js,wasm,data} "$out"/index.html | sha256sum | cut -c1-12)
sed -i "s/@BUILD@/$version/" "$out/sw.js"

echo "build-web: $out"
total_raw=0 total_gz=0
for f in "$out"/*; do
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz))
  printf '  %-24s %10d bytes  %10d gzip\n' "$(basename "$f")" "$raw" "$gz"
done
printf '  %-24s %10d bytes  %10d gzip (%.2f MB)\n' total "$total_raw" "$total_gz" "$(awk "BEGIN{print $total_gz/1e6}")"
