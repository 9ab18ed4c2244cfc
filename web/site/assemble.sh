#!/bin/sh
# Puts the web page together in OUT, ready to serve as it is, and the same page as the one
# file SINGLE that opens from a disk: the page's script bundled with the engine module from
# PACKAGE (a folder holding index.js, engine.js and engine.wasm) and minified, its style
# sheet, the windows' pictures, the app's icons drawn from the program's own picture, the
# letters the page uses of Wine's Tahoma (fonts-wine) that the windows are drawn in, with room for the marks above its capitals, and the
# service worker that keeps all of it for use without a network.
# Needs node with web/'s npm tools installed (npm ci --prefix web), rsvg-convert
# (librsvg2-bin) and Debian's fontTools with Brotli (fonttools, python3-brotli).
# Usage: web/site/assemble.sh PACKAGE OUT SINGLE
set -eu
if [ "$#" -ne 3 ]; then
  echo "usage: $0 PACKAGE OUT SINGLE" >&2
  exit 2
fi
package=$1
out=$2
single=$3
site=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$site/../.." && pwd)

for file in index.js engine.js engine.wasm; do
  if [ ! -f "$package/$file" ]; then
    echo "$0: $package/$file: no such file; build the package first" >&2
    exit 1
  fi
done

# Built afresh in a folder beside OUT and moved into place whole, so a server never sees a
# half-copied site and files the sources no longer have do not linger.
mkdir -p "$(dirname "$out")" "$(dirname "$single")"
next=$(mktemp -d "$out.new.XXXXXX")
trap 'rm -rf "$next" "$single.new"' EXIT
cp "$site/index.html" "$site/manifest.webmanifest" "$next/"
mkdir "$next/images" "$next/fonts" "$next/icons"
cp "$root"/ui/images/*.svg "$next/images/"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$root/ui/images/sorvane.svg" -o "$next/icons/sorvane-$size.png"
done

# Only the letters the page can show: both alphabets, the rest of ASCII, and whatever else
# its own texts hold. Names and lists the user types in other scripts fall back to the
# system's sans.
tahoma=/usr/share/wine/fonts/tahoma.ttf
if [ -f "$tahoma" ]; then
  /usr/bin/python3 "$site/subset-font.py" "$tahoma" "$site"/*.js "$site/index.html" "$next/fonts/tahoma.woff2"
else
  echo "$0: $tahoma missing (install fonts-wine); the page falls back to the system's sans" >&2
fi

node "$site/build.mjs" "$package" "$next" "$single.new"
chmod -R a+rX "$next"
chmod a+r "$single.new"
rm -rf "$out.old"
if [ -e "$out" ]; then mv "$out" "$out.old"; fi
mv "$next" "$out"
mv "$single.new" "$single"
rm -rf "$out.old"
trap - EXIT
