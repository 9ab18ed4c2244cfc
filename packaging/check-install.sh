#!/bin/sh
# Installs a build into a scratch root as a package would (prefix /usr) and checks what a
# desktop and a user get: both programs, the menu entry, the icon, the AppStream metainfo, the
# completions for bash, zsh and fish and the manual pages, each passed through Debian's
# validators. Exit status 77: a validator is missing, so nothing was checked.
# Usage: check-install.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool not found (Debian packages desktop-file-utils and appstream)"
    exit 77
  fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr

status=0
for file in bin/sorvane bin/sorvane-cli share/applications/sorvane.desktop \
    share/icons/hicolor/scalable/apps/sorvane.svg share/metainfo/"$id".metainfo.xml \
    share/man/man1/sorvane.1.gz share/man/man1/sorvane-cli.1.gz \
    share/bash-completion/completions/sorvane-cli share/zsh/vendor-completions/_sorvane-cli \
    share/fish/vendor_completions.d/sorvane-cli.fish; do
  if [ ! -e "$usr/$file" ]; then
    echo "not installed: /usr/$file"
    status=1
  fi
done

desktop-file-validate "$usr/share/applications/sorvane.desktop" || status=1
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" || status=1
# The whole tree: the metainfo's launchable names the installed menu entry, its icon exists.
appstreamcli validate-tree --no-net "$root" || status=1

# The manual pages must set without a single warning (groff-base is on every Debian system).
if command -v groff >/dev/null; then
  for page in sorvane sorvane-cli; do
    warnings=$(zcat "$usr/share/man/man1/$page.1.gz" | groff -k -man -Tutf8 -ww -z 2>&1)
    if [ -n "$warnings" ]; then
      echo "$page.1: $warnings"
      status=1
    fi
  done
fi
exit "$status"
