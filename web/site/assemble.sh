#!/bin/sh
# Puts the web page together in OUT, ready to serve as it is: the page's sources, the engine
# module from PACKAGE (a folder holding index.js, engine.js and engine.wasm), the windows'
# pictures and, where fonts-wine is installed, its Tahoma that the windows are drawn in.
# Usage: web/site/assemble.sh PACKAGE OUT
set -eu
if [ "$#" -ne 2 ]; then
  echo "usage: $0 PACKAGE OUT" >&2
  exit 2
fi
package=$1
out=$2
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
mkdir -p "$(dirname "$out")"
next=$(mktemp -d "$out.new.XXXXXX")
trap 'rm -rf "$next"' EXIT
cp "$site/index.html" "$site/style.css" "$site/app.js" "$next/"
mkdir "$next/sorvane" "$next/images" "$next/fonts"
cp "$package/index.js" "$package/engine.js" "$package/engine.wasm" "$next/sorvane/"
cp "$root"/ui/images/*.svg "$next/images/"
for font in tahoma.ttf; do
  if [ -f "/usr/share/wine/fonts/$font" ]; then
    cp "/usr/share/wine/fonts/$font" "$next/fonts/"
  else
    echo "$0: /usr/share/wine/fonts/$font missing (install fonts-wine); the page falls back to the system's sans" >&2
  fi
done
chmod -R a+rX "$next"
rm -rf "$out.old"
if [ -e "$out" ]; then mv "$out" "$out.old"; fi
mv "$next" "$out"
rm -rf "$out.old"
trap - EXIT
