#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the tool and its manual page land
# where a user looks for them, the page carries the version from VERSION, the
# installed tool works, and, where groff and man are present, the page renders
# without a single warning.
#
# usage: install_test.sh CMAKE_COMMAND BUILD_DIR SOURCE_DIR
set -euo pipefail

cmake=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)

. "$(dirname "$0")/test_lib.sh"
make_work_dir
prefix=$work

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null

binary=$prefix/bin/hcapair
page=$prefix/share/man/man1/hcapair.1
[ -x "$binary" ] || fail "no executable $binary"
[ -f "$page" ] || fail "no manual page $page"

version=$(head -n 1 "$source_dir/VERSION")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION holds '$version'"
grep -q "^\.TH HCAPAIR 1 .*\"hcapair $version\"" "$page" ||
  fail "the installed page's title line does not carry version $version"
if grep -q '@[A-Z_]*@' "$page"; then
  fail "the installed page still holds a placeholder"
fi

# The installed tool judges an example like the built one.
mkdir "$prefix/run"
cp "$source_dir/examples/close-pair.aln" "$prefix/run/"
(cd "$prefix/run" && "$binary" close-pair.aln >/dev/null)
cmp "$prefix/run/results.txt" <(head -n 2 "$source_dir/examples/expected-results.txt") ||
  fail "the installed tool wrote another row for close-pair.aln"

if command -v groff >/dev/null; then
  for source in "$page" "$source_dir/docs/hcapair.1" \
    "$prefix/share/man/man1/hcaplot.1" "$source_dir/docs/hcaplot.1"; do
    warnings=$(groff -ww -man -Tutf8 "$source" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "groff warns on $source:
$warnings"
  done
else
  echo "groff not installed: rendering not checked"
fi

if command -v man >/dev/null; then
  rendered=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>"$prefix/man-errors")
  [ ! -s "$prefix/man-errors" ] ||
    fail "man -l complains: $(cat "$prefix/man-errors")"
  grep -q "hcapair $version" <<<"$rendered" ||
    fail "the rendered page does not show version $version"
  # man finds the page by name in the installed tree.
  found=$(man -M "$prefix/share/man" -w hcapair 2>/dev/null || true)
  [ "$found" = "$page" ] || fail "man -M PREFIX/share/man -w hcapair gave '$found'"
else
  echo "man not installed: man -l not checked"
fi

# hcaplot, installed beside hcapair with its own page.
plot_binary=$prefix/bin/hcaplot
plot_page=$prefix/share/man/man1/hcaplot.1
[ -x "$plot_binary" ] || fail "no executable $plot_binary"
[ -f "$plot_page" ] || fail "no manual page $plot_page"
grep -q "^\.TH HCAPLOT 1 .*\"hcaplot $version\"" "$plot_page" ||
  fail "the installed hcaplot page's title line does not carry version $version"
if grep -q '@[A-Z_]*@' "$plot_page"; then
  fail "the installed hcaplot page still holds a placeholder"
fi
[ "$("$plot_binary" --version)" = "hcaplot $version" ] ||
  fail "the installed hcaplot does not report version $version"
(cd "$prefix/run" && "$plot_binary" pair close-pair.aln -o close-pair.svg &&
  "$plot_binary" table -o table.svg) || fail "the installed hcaplot cannot draw"
head -c 5 "$prefix/run/close-pair.svg" | grep -q '<?xml' ||
  fail "the installed hcaplot wrote no SVG"
if command -v man >/dev/null; then
  found=$(man -M "$prefix/share/man" -w hcaplot 2>/dev/null || true)
  [ "$found" = "$plot_page" ] || fail "man -M PREFIX/share/man -w hcaplot gave '$found'"
fi

# hcabatch beside hcapair, with its page, its version and the same row.
batch_binary=$prefix/bin/hcabatch
batch_page=$prefix/share/man/man1/hcabatch.1
[ -x "$batch_binary" ] || fail "no executable $batch_binary"
[ -f "$batch_page" ] || fail "no manual page $batch_page"
grep -q "^\.TH HCABATCH 1 .*\"hcapair $version\"" "$batch_page" ||
  fail "hcabatch's installed page does not carry version $version"
[ "$("$batch_binary" --version)" = "hcabatch $version" ] ||
  fail "hcabatch --version gave: $("$batch_binary" --version)"
mkdir "$prefix/batch"
cp "$source_dir/examples/close-pair.aln" "$prefix/batch/"
(cd "$prefix/batch" && "$batch_binary" -q close-pair.aln)
cmp "$prefix/batch/results.txt" "$prefix/run/results.txt" ||
  fail "the installed hcabatch wrote another row for close-pair.aln"
if command -v groff >/dev/null; then
  warnings=$(groff -ww -man -Tutf8 "$batch_page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns on $batch_page:
$warnings"
fi

echo "install: $binary and $page, version $version"
echo "install: $plot_binary and $plot_page"
