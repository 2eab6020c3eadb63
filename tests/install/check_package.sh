#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch folder and
# checks it with dpkg-deb: its name and control fields, dependencies computed
# from the programs (the Qt libraries with the versions their symbols need),
# and a file list that is exactly what the install rules lay out under /usr,
# owned by root, with stripped programs.
#
# Usage: check_package.sh BUILD_DIR VERSION HAS_WINDOW HAS_VIEWER
set -euo pipefail
build=$(cd "$1" && pwd) version=$2 has_window=$3 has_viewer=$4

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/install/common.sh
. "$here/common.sh"
# CPack finds the programs to pack with file.
need_tools cmake cpack dpkg-deb dpkg-shlibdeps readelf file

scratch=$(mktemp -d "${TMPDIR:-/tmp}/axismap-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
  finish
fi
deb=$scratch/out/axismap_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  fail "no $(basename "$deb"); cpack made: $(cd "$scratch/out" && echo *.deb)"
  finish
fi

# --- control fields ----------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = axismap ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
field Maintainer | grep -q -E '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' ||
  fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Section)" ] || fail "no Section"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "the Description has no long text: '$description'"

# Dependencies come from dpkg-shlibdeps, so each library carries the version
# its symbols need; a hand-written list would not.
depends=$(field Depends)
depends_on() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[+.]/\\&/g')
  echo "$depends" | tr ',' '\n' | grep -q -E "^ *$pattern \(>= [^)]+\) *$" ||
    fail "Depends does not name $1 with a version: '$depends'"
}
depends_on libc6
depends_on libstdc++6
qt_libraries=()
if [ "$has_window" = 1 ]; then
  qt_libraries+=(libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6)
  echo "$depends" | tr ',' '\n' | grep -q -x -E ' *fonts-dejavu-core *' ||
    fail "Depends does not name fonts-dejavu-core: '$depends'"
fi
[ "$has_viewer" = 1 ] && qt_libraries+=(libqt6charts6)
for library in "${qt_libraries[@]}"; do depends_on "$library"; done
if [ "$has_window" != 1 ] && echo "$depends" | grep -q libqt; then
  fail "a build without Qt depends on Qt: '$depends'"
fi

# --- contents ----------------------------------------------------------------
# The reference: the install rules under /usr, into a scratch root.
DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/stage" && find . \( -type f -o -type l \) | sed 's|^\./|/|' | sort) >"$scratch/expected"
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$scratch/contents" | sort >"$scratch/packed"
if ! diff -u "$scratch/expected" "$scratch/packed" >"$scratch/contents.diff"; then
  fail "the package's files differ from the install rules' (- installed, + packed):"
  sed -n '3,$p' "$scratch/contents.diff" | grep '^[-+]' >&2 || true
fi

awk '$2 != "root/root" { print $6 " is owned by " $2 }' "$scratch/contents" >"$scratch/owners"
[ ! -s "$scratch/owners" ] || { fail "files not owned by root:"; cat "$scratch/owners" >&2; }
while read -r mode _ _ _ _ path _; do
  case $mode in d*) continue ;; esac
  case $path in
    ./usr/bin/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$mode" = "$want" ] || fail "$path has mode $mode, expected $want"
done <"$scratch/contents"

# Programs are packed stripped: no debug sections.
dpkg-deb -x "$deb" "$scratch/root"
for program in "$scratch"/root/usr/bin/* "$scratch"/root/usr/lib/axismap/*; do
  if readelf -S -W "$program" | grep -q -E '\.debug_|\.symtab'; then
    fail "$(basename "$program") is packed with symbols"
  fi
done

finish
