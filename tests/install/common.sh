# Helpers of the install and package checks: collected failures and the
# checks both make.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# scripts/setup installs every tool the checks use.
need_tools() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  if ((${#missing[@]})); then
    echo "missing tools: ${missing[*]} (scripts/setup installs them)" >&2
    exit 1
  fi
}

# "WIDTH HEIGHT" of a PNG, from its header.
png_size() {
  od -An -v -t u1 -j 16 -N 8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# check_manual_page PAGE NAME TEXT_OUT SECTION...: the page renders at 80
# columns without a groff warning (as Debian's lintian renders it), fits those
# columns, has the given sections, names NAME in its NAME line and carries the
# project's version ($version). The rendered text is left in TEXT_OUT.
check_manual_page() {
  local page=$1 name=$2 text=$3 section width
  shift 3
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
  if [ -n "$warnings" ]; then
    fail "$name.1 renders with warnings:"
    echo "$warnings" >&2
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | sed 's/.\x08//g' >"$text" || true
  if [ ! -s "$text" ]; then
    fail "$name.1 renders as nothing"
    return
  fi
  width=$(LC_ALL=C.UTF-8 wc -L <"$text")
  [ "$width" -le 80 ] || fail "$name.1 has a line of $width columns at MANWIDTH=80"
  for section in "$@"; do
    grep -q -x -F "$section" "$text" || fail "$name.1 has no $section section"
  done
  grep -A1 -x NAME "$text" | tail -n 1 | grep -q -E "^ +$name - " ||
    fail "$name.1: the NAME line does not start with '$name - '"
  grep -q -F "axismap $version" "$text" || fail "$name.1 does not carry the version $version"
}
