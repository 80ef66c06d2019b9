#!/usr/bin/env bash
# cpack's packages as a user gets them: the tarball and the Debian package
# carry the expected names, the .deb's metadata is complete and asks for
# nothing beyond the C library, and every tool unpacked from the .deb with
# dpkg-deb -x runs on the shipped examples.
#
# usage: package_test.sh CPACK_COMMAND BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) where dpkg-deb or dpkg-shlibdeps is not installed.
set -euo pipefail

cpack=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
examples=$source_dir/examples

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "dpkg-deb or dpkg-shlibdeps not installed (apt-get install dpkg-dev): skipped"
  exit 77
fi

. "$(dirname "$0")/test_lib.sh"
make_work_dir
version=$(head -n 1 "$source_dir/VERSION")
"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
tarball=$work/out/hcapair-$version-Linux.tar.gz
deb=$work/out/hcapair_${version}_amd64.deb
[ -f "$tarball" ] || fail "no $(basename "$tarball")"
[ -f "$deb" ] || fail "no $(basename "$deb")"

# Metadata.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hcapair ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer is not 'Name <address>': $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
[[ -z $depends || $depends =~ ^libc6( \([^\)]*\))?$ ]] ||
  fail "depends on more than the C library: $depends"

# Contents: the tools and their manual pages, and the copyright file.
dpkg-deb -x "$deb" "$work/root"
tar -xzf "$tarball" -C "$work"
tools=(hcapair hcabatch)
# hcaplot where the build has it.
if [ -e "$build_dir/hcaplot" ] || [ -e "$work/root/usr/bin/hcaplot" ]; then
  tools+=(hcaplot)
fi
for tool in "${tools[@]}"; do
  [ -x "$work/root/usr/bin/$tool" ] || fail ".deb lacks usr/bin/$tool"
  [ -f "$work/root/usr/share/man/man1/$tool.1" ] || fail ".deb lacks the manual page of $tool"
  [ -x "$work/hcapair-$version-Linux/bin/$tool" ] || fail "tarball lacks bin/$tool"
done
grep -qx 'License: MIT' "$work/root/usr/share/doc/hcapair/copyright" ||
  fail ".deb lacks usr/share/doc/hcapair/copyright with the MIT licence"
grep -qx ' Copyright (c) 2026 the hcapair authors' \
  "$work/root/usr/share/doc/hcapair/copyright" ||
  fail "the .deb's copyright file lacks the licence's text"
for root in "$work/root/usr" "$work/hcapair-$version-Linux"; do
  cmp "$root/share/doc/hcapair/LICENSE" "$source_dir/LICENSE" ||
    fail "$root lacks share/doc/hcapair/LICENSE"
done

# Each tool from the unpacked package on the shipped examples.
bin=$work/root/usr/bin
names=(close-pair.aln distant-pair.aln gapped-pair.aln)
mkdir "$work/single" "$work/batch"
for name in "${names[@]}"; do cp "$examples/$name" "$work/single/"; done
(cd "$work/single" && for name in "${names[@]}"; do "$bin/hcapair" "$name" >/dev/null; done)
cmp "$work/single/results.txt" "$examples/expected-results.txt" ||
  fail "the packaged hcapair wrote another table"
for name in "${names[@]}"; do cp "$examples/$name" "$work/batch/"; done
(cd "$work/batch" && "$bin/hcabatch" -q "${names[@]}")
cmp "$work/batch/results.txt" "$examples/expected-results.txt" ||
  fail "the packaged hcabatch wrote another table"
if [ -x "$bin/hcaplot" ]; then
  "$bin/hcaplot" --help >/dev/null || fail "the packaged hcaplot does not run"
fi

echo "packages: $(basename "$tarball") and $(basename "$deb") with ${tools[*]}"
