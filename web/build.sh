#!/bin/sh
# Builds the WebAssembly engine and the npm package `sorvane`, packed as
# build/web/sorvane-<version>.tgz, then the web page in build/web/site/.
# Needs Debian's emscripten and Node 20.19+ (or 22.12+) with npm.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build/web
mkdir -p "$out"

# Debian's emscripten finds acorn, which its optimising link step runs, only through NODE_PATH
# when the Node on PATH is not Debian's own.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# --- the engine -----------------------------------------------------------------------------
emcmake cmake -S "$root" -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANE_PLAIN=ON \
  -DSORVANE_BUILD_UI=OFF -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF \
  -DSORVANE_INSTALL_LIBRARY=OFF >"$out/configure.log" 2>&1 || {
  cat "$out/configure.log" >&2
  exit 1
}
nice -n 10 cmake --build "$out/wasm" --target sorvane_wasm -j2

# --- the npm package ------------------------------------------------------------------------
# npm takes three numbers; the program's fourth is folded into the third (1.2.0.8 is 1.2.8,
# 1.2.1.0 would be 1.2.1000), which keeps the order of releases and makes none a prerelease.
version=$(sed -n 's/^project(Sorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
npm_version=$(echo "$version" | awk -F. '{ print $1 "." $2 "." ($3 * 1000 + $4) }')

package=$out/package
rm -rf "$package"
mkdir -p "$package"
cp web/package/index.js web/package/node.js web/package/index.d.ts web/package/package.json web/package/README.md \
  LICENSE "$out/wasm/web/engine.js" "$out/wasm/web/engine.wasm" "$package/"
cp -R web/package/lib "$package/lib"
(cd "$package" && npm pkg set "version=$npm_version")
rm -f "$out"/sorvane-*.tgz
(cd "$package" && npm pack --silent --pack-destination "$out" >/dev/null)
echo "built $out/sorvane-$npm_version.tgz (the program's $version)"

# --- the web page (build/web/site/ and build/web/sorvane.html) -----------------------------
# Assembled from web/site/ and the package staged above, with the bundler pinned in
# web/package-lock.json.
if [ ! -x web/node_modules/.bin/esbuild ]; then npm ci --prefix web --no-audit --no-fund --silent; fi
web/site/assemble.sh "$package" "$out/site" "$out/sorvane.html"
echo "built $out/site/ (serve it with scripts/web.sh) and $out/sorvane.html"
