#!/bin/sh
# Builds the Debian packages of a build directory with CPack into a scratch folder and checks
# each one's control fields and contents, that every program and library in them is stripped
# and has no rpath, that a program linked with libsorvane gets its dependency from
# dpkg-shlibdeps, and runs Debian's own checker on each: any error or warning fails,
# informational tags do not. Exit status 77: dpkg's tools, lintian or a C compiler are missing.
# Usage: check-deb.sh BUILD_DIR VERSION ABI_MAJOR MULTIARCH_TRIPLET COMPONENT...
set -eu
build=$1
version=$2
abi=$3
triplet=$4
shift 4
libpkg=libsorvane$abi

for tool in dpkg-deb dpkg-shlibdeps cpack lintian readelf file cc; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool not found (Debian packages dpkg-dev, cmake, lintian, binutils, file, gcc)"
    exit 77
  fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}

# A file installed without a component would be in no package at all.
DESTDIR=$out/unspecified cmake --install "$build" --component Unspecified >/dev/null
if [ -d "$out/unspecified" ] && [ -n "$(find "$out/unspecified" ! -type d)" ]; then
  fail "installed in no package (an install() without COMPONENT):"
  find "$out/unspecified" ! -type d | sed "s|^$out/unspecified||"
fi

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}

arch=$(dpkg --print-architecture)
lib=usr/lib/$triplet
version_re=$(printf '%s' "$version" | sed 's/\./\\./g')

for component in "$@"; do
  case $component in
    app) package=sorvane ;;
    library) package=$libpkg ;;
    dev) package=libsorvane-dev ;;
    python) package=python3-sorvane ;;
    *) fail "unknown component $component"; continue ;;
  esac
  deb=$out/${package}_${version}_$arch.deb
  if [ ! -f "$deb" ]; then
    fail "cpack made no $package: $(cd "$out" && ls ./*.deb)"
    continue
  fi
  echo "== $package"
  dpkg-deb --field "$deb" Package Version Section Depends Recommends
  expect() {  # field, pattern
    if ! dpkg-deb --field "$deb" "$1" | grep -Eq "$2"; then
      fail "$package: $1 lacks $2"
    fi
  }
  contents=$(dpkg-deb --contents "$deb")
  has() {  # files
    for file in "$@"; do
      if ! echo "$contents" | grep -q " \./$file\( -> .*\)\?\$"; then
        fail "not in $package: /$file"
      fi
    done
  }

  expect Version "^$version_re\$"
  has "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"
  case $component in
    app)
      expect Section '^utils$'
      for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc\\+\\+6; do
        expect Depends "(^|, )$dependency( |,|$)"
      done
      expect Recommends '^fonts-wine$'
      has usr/bin/sorvane usr/bin/sorvane-cli usr/share/applications/sorvane.desktop \
        usr/share/icons/hicolor/scalable/apps/sorvane.svg \
        usr/share/metainfo/works.ondrel.Sorvane.metainfo.xml usr/share/man/man1/sorvane.1.gz \
        usr/share/man/man1/sorvane-cli.1.gz usr/share/bash-completion/completions/sorvane-cli \
        usr/share/zsh/vendor-completions/_sorvane-cli \
        usr/share/fish/vendor_completions.d/sorvane-cli.fish
      ;;
    library)
      expect Section '^libs$'
      for dependency in libc6 libstdc\\+\\+6; do
        expect Depends "(^|, )$dependency( |,|$)"
      done
      # The shared library and nothing a -dev package or another soname would also ship.
      extra=$(echo "$contents" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' \
        | grep -v "^$lib/libsorvane\.so\.$abi\(\.[0-9.]*\)\?\$" \
        | grep -v "^usr/share/doc/$libpkg/\(copyright\|changelog\.gz\)\$" || true)
      [ -z "$extra" ] || fail "$libpkg holds more than the library: $extra"
      has "$lib/libsorvane.so.$abi"
      # dpkg-shlibdeps learns from shlibs which package a program linked with the library
      # needs; the ldconfig trigger replaces maintainer scripts that would call it.
      dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$out" ./shlibs ./symbols ./triggers 2>/dev/null || true
      [ "$(cat "$out/shlibs" 2>/dev/null)" = "libsorvane $abi $libpkg (>= $version)" ] \
        || fail "$libpkg's shlibs: $(cat "$out/shlibs" 2>/dev/null || echo missing)"
      grep -qx 'activate-noawait ldconfig' "$out/triggers" 2>/dev/null \
        || fail "$libpkg has no ldconfig trigger"
      # Which version brought each function, for programs that use only older ones.
      head -n 1 "$out/symbols" 2>/dev/null | grep -qx "libsorvane.so.$abi $libpkg #MINVER#" \
        || fail "$libpkg has no symbols file for libsorvane.so.$abi"
      ;;
    dev)
      expect Section '^libdevel$'
      expect Depends "^$libpkg \\(= $version_re\\)\$"
      has usr/include/sorvane/sorvane.h "$lib/libsorvane.so" "$lib/libsorvane.a" \
        "$lib/pkgconfig/sorvane.pc" "$lib/cmake/sorvane/sorvaneConfig.cmake" \
        "$lib/cmake/sorvane/sorvaneConfigVersion.cmake" "$lib/cmake/sorvane/sorvaneTargets.cmake" \
        usr/share/man/man3/sorvane.3.gz
      ;;
    python)
      expect Section '^python$'
      expect Depends "(^|, )$libpkg \\(>= $version_re\\)(,|$)"
      expect Depends '(^|, )python3( |,|$)'
      ;;
  esac

  # Every ELF file stripped and free of rpaths, as Debian ships them.
  root=$out/root-$package
  dpkg-deb -x "$deb" "$root"
  find "$root" -type f | while read -r path; do
    kind=$(file -b "$path")
    case $kind in
      ELF*)
        case $kind in *"not stripped"*) echo "not stripped: ${path#"$root"}" ;; esac
        if readelf -d "$path" | grep -Eq '\((RPATH|RUNPATH)\)'; then
          echo "has an rpath: ${path#"$root"}"
        fi
        ;;
    esac
  done >"$out/elf.log"
  if [ -s "$out/elf.log" ]; then
    fail "$(cat "$out/elf.log")"
  fi

  # Lintian says so when run as root, as CI runs; that note is no finding.
  findings=$(lintian --fail-on error,warning "$deb" 2>&1) || status=1
  echo "$findings" | grep -v '^running with root privileges' || true
done

# A user's program linked with the library gets "Depends: libsorvane1 (>= VERSION)" from
# dpkg-shlibdeps, which finds the library in the package being built beside it: VERSION is
# the one that brought the newest function it calls, by the symbols file (this one's, for a
# function new in it).
user=$out/user
if [ -d "$out/root-$libpkg" ]; then
  mkdir -p "$user/debian"
  : >"$user/debian/control"
  dpkg-deb -R "$out/${libpkg}_${version}_$arch.deb" "$user/debian/$libpkg"
  printf 'int sorvane_version_number(void);\nint main(void) { return sorvane_version_number() == 0; }\n' \
    | cc -o "$user/program" -x c - -x none "$user/debian/$libpkg/$lib/libsorvane.so.$abi"
  depends=$(cd "$user" && dpkg-shlibdeps -O program 2>&1) || true
  echo "$depends" | grep -q "$libpkg (>= $version_re)" \
    || fail "dpkg-shlibdeps on a program linked with libsorvane.so.$abi: $depends"
fi
exit "$status"
