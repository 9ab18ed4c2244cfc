#!/bin/sh
# Builds the Debian package of a build directory with CPack into a scratch folder and checks
# its control fields and contents, then runs Debian's own checker on it: any error or warning
# fails, informational tags do not. Exit status 77: dpkg's tools or lintian are missing.
# Usage: check-deb.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2

for tool in dpkg-deb dpkg-shlibdeps cpack lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool not found (Debian packages dpkg-dev, cmake and lintian)"
    exit 77
  fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
deb=$(ls "$out"/*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends

status=0
expect() {  # field, pattern
  if ! dpkg-deb --field "$deb" "$1" | grep -Eq "$2"; then
    echo "$1 lacks $2"
    status=1
  fi
}
expect Package '^sorvane$'
expect Version "^$(printf '%s' "$version" | sed 's/\./\\./g')\$"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc\\+\\+6; do
  expect Depends "(^|, )$package( |,|$)"
done
expect Recommends '^fonts-wine$'

contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/sorvane usr/bin/sorvane-cli usr/share/applications/sorvane.desktop \
    usr/share/icons/hicolor/scalable/apps/sorvane.svg \
    usr/share/metainfo/works.ondrel.Sorvane.metainfo.xml usr/share/man/man1/sorvane.1.gz \
    usr/share/man/man1/sorvane-cli.1.gz usr/share/bash-completion/completions/sorvane-cli \
    usr/share/zsh/vendor-completions/_sorvane-cli \
    usr/share/fish/vendor_completions.d/sorvane-cli.fish; do
  if ! echo "$contents" | grep -q " \./$file\$"; then
    echo "not in the package: /$file"
    status=1
  fi
done

# Lintian says so when run as root, as CI runs; that note is no finding.
findings=$(lintian --fail-on error,warning "$deb" 2>&1) || status=1
echo "$findings" | grep -v '^running with root privileges' || true
exit "$status"
