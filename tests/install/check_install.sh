#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user gets there:
# exactly the expected files with the right modes, desktop entries that
# desktop-file-validate accepts and that name installed programs and icon, an
# icon that renders, manual pages that render at 80 columns without a warning
# and document every option, and an installed runner that works from the
# installed paths alone.
#
# Usage: check_install.sh BUILD_DIR SOURCE_DIR VERSION HAS_WINDOW HAS_VIEWER
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) version=$3 has_window=$4 has_viewer=$5

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/install/common.sh
. "$here/common.sh"
need_tools cmake desktop-file-validate man rsvg-convert readelf

scratch=$(mktemp -d "${TMPDIR:-/tmp}/axismap-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
  finish
}

# --- the laid-out files ------------------------------------------------------
window_programs=()
[ "$has_window" = 1 ] && window_programs+=(axismap)
[ "$has_viewer" = 1 ] && window_programs+=(axismap-view)
programs=(axismap-run axismap-plan "${window_programs[@]}")
# The planner's window is a module of axismap-plan, with a menu entry of its own.
menu_entries=("${window_programs[@]}")
[ "$has_window" = 1 ] && menu_entries+=(axismap-plan)

{
  for p in "${programs[@]}"; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
  done
  for p in "${menu_entries[@]}"; do echo "share/applications/$p.desktop"; done
  if [ "$has_window" = 1 ]; then echo "lib/axismap/axismap-pictures.so"; echo "lib/axismap/axismap-plan-window.so"; fi
  if ((${#menu_entries[@]})); then echo "share/icons/hicolor/scalable/apps/axismap.svg"; fi
  (cd "$source/examples" && find . -type f | sed 's|^\./|share/doc/axismap/examples/|')
} | sort >"$scratch/expected"
(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$scratch/installed"
if ! diff -u "$scratch/expected" "$scratch/installed" >"$scratch/layout.diff"; then
  fail "installed files differ from the expected layout (- expected, + installed):"
  sed -n '3,$p' "$scratch/layout.diff" | grep '^[-+]' >&2 || true
fi

while read -r file; do
  [ -e "$prefix/$file" ] || continue
  mode=$(stat -c %a "$prefix/$file")
  case $file in
    bin/*) want=755 ;;
    *) want=644 ;;
  esac
  [ "$mode" = "$want" ] || fail "$file has mode $mode, expected $want"
done <"$scratch/expected"

# The build tree must not be needed at run time.
for file in "${programs[@]/#/bin/}" lib/axismap/axismap-pictures.so lib/axismap/axismap-plan-window.so; do
  [ -f "$prefix/$file" ] || continue
  if readelf -d "$prefix/$file" | grep -E 'RUNPATH|RPATH' | grep -q -F "$build"; then
    fail "$file still searches the build tree for libraries"
  fi
done

# --- desktop entries and icon ------------------------------------------------
entry_value() { sed -n "s/^$2=//p" "$1" | head -n 1; }
for p in "${menu_entries[@]}"; do
  entry=$prefix/share/applications/$p.desktop
  [ -f "$entry" ] || continue
  desktop-file-validate "$entry" >"$scratch/validate" 2>&1 || true
  if [ -s "$scratch/validate" ]; then
    fail "desktop-file-validate on $p.desktop:"
    cat "$scratch/validate" >&2
  fi
  exec_line=$(entry_value "$entry" Exec)
  [ "$exec_line" = "$p --home" ] || fail "$p.desktop: Exec is '$exec_line', expected '$p --home'"
  icon=$(entry_value "$entry" Icon)
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "$p.desktop: icon '$icon' is not installed"
done

icon=$prefix/share/icons/hicolor/scalable/apps/axismap.svg
if [ -f "$icon" ]; then
  # Menus draw it small, through librsvg as most desktops do.
  if ! rsvg-convert -w 48 -h 48 "$icon" -o "$scratch/icon.png" 2>"$scratch/rsvg" || [ -s "$scratch/rsvg" ]; then
    fail "the icon does not render cleanly:"
    cat "$scratch/rsvg" >&2
  elif [ "$(png_size "$scratch/icon.png")" != "48 48" ]; then
    fail "the icon rendered at 48 x 48 is $(png_size "$scratch/icon.png")"
  fi
fi

# --- manual pages ------------------------------------------------------------
sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO")
for p in "${programs[@]}"; do
  page=$prefix/share/man/man1/$p.1.gz
  [ -f "$page" ] || continue
  check_manual_page "$page" "$p" "$scratch/$p.txt" "${sections[@]}"
done
# Pages of programs this build lacks are checked from the build tree.
for page in "$build"/man/*.1; do
  name=$(basename "$page" .1)
  [ -f "$prefix/share/man/man1/$name.1.gz" ] && continue
  check_manual_page "$page" "$name" "$scratch/$name.txt" "${sections[@]}"
done

# Every option the program lists in its usage is documented in its page.
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] && [ -f "$scratch/$p.txt" ] || continue
  for option in $("$prefix/bin/$p" --help | grep -o -E -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -F -- "$option" "$scratch/$p.txt" || fail "$p.1 does not document $option"
  done
done

# --- the installed runner, from the installed paths only ---------------------
clean_env=(env -i "PATH=$prefix/bin:/usr/bin:/bin" "HOME=$scratch" "LANG=C.UTF-8")
# --version answers without a display, from the installed paths.
for p in "${programs[@]}"; do
  got=$("${clean_env[@]}" "$p" --version 2>&1) || true
  [ "$got" = "$p $version" ] || fail "installed $p --version printed '$got'"
done

picture_options=()
[ "$has_window" = 1 ] && picture_options=(--picture maps.png)
examples=$prefix/share/doc/axismap/examples
while IFS= read -r input; do
  name=${input#"$examples"/}
  rm -rf "$scratch/installed-run" "$scratch/build-run"
  mkdir "$scratch/installed-run" "$scratch/build-run"
  cp "$input" "$scratch/installed-run/Input.txt"
  cp "$input" "$scratch/build-run/Input.txt"
  if ! (cd "$scratch/installed-run" && "${clean_env[@]}" axismap-run "${picture_options[@]}" >/dev/null 2>"$scratch/run.err"); then
    fail "installed axismap-run failed on $name:"
    cat "$scratch/run.err" >&2
    continue
  fi
  [ -s "$scratch/installed-run/X000.txt" ] || fail "installed axismap-run wrote no X000.txt for $name"
  # The same results as the runner of the build tree, byte for byte.
  (cd "$scratch/build-run" && "$build/axismap-run" "${picture_options[@]}" >/dev/null 2>&1) ||
    fail "the build's axismap-run failed on $name"
  diff -r -q "$scratch/build-run" "$scratch/installed-run" >&2 ||
    fail "installed and built runner disagree on $name"
done < <(find "$examples" -name Input.txt | sort)
[ -f "$examples/Input.txt" ] || fail "the example Input.txt is not installed"

# The installed planner on the installed room, as the build's planner sees it.
planned=$("${clean_env[@]}" axismap-plan score --csv --all "$examples/warehouse" 2>"$scratch/plan.err") ||
  { fail "installed axismap-plan failed on the warehouse:"; cat "$scratch/plan.err" >&2; }
[ "$planned" = "$("$build/axismap-plan" score --csv --all "$examples/warehouse" 2>/dev/null)" ] ||
  fail "installed and built planner disagree on the warehouse"
# Its window's module, found in the installed library folder: the plan drawn
# without a display.
if [ "$has_window" = 1 ]; then
  "${clean_env[@]}" axismap-plan "$examples/warehouse" --export "$scratch/plan.png" 2>"$scratch/plan.err" ||
    { fail "installed axismap-plan did not draw the warehouse:"; cat "$scratch/plan.err" >&2; }
  [ -s "$scratch/plan.png" ] || fail "installed axismap-plan --export wrote no picture"
fi

finish
