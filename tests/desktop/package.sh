#!/usr/bin/env bash
# cpack -G DEB makes a package whose dependencies are computed from the program's libraries, and
# which holds the program and its desktop files. scripts/package configures a fresh clone of the
# committed tree (HEAD) with nothing of the working tree's word sources.
# usage: package.sh BUILD_DIR WORK_DIR
set -uo pipefail
build=$1 work=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (dpkg-dev; scripts/deps installs it)"
rm -rf "$work" && mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/keypadspell_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libsdl2-2.0-0 libpng16-16 libcairo2 fonts-dejavu-core; do
  grep -q "$p" <<<"$depends" || fail "the package does not depend on $p"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/keypadspell ./usr/share/applications/io.github.keypadspell.keypadspell.desktop \
         ./usr/share/metainfo/io.github.keypadspell.keypadspell.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/keypadspell.png \
         ./usr/share/man/man1/keypadspell.1.gz ./usr/share/keypadspell/words \
         ./usr/share/keypadspell/exclude; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
# Debian's own checks: no error or warning, pedantic; an info tag only where the README says why.
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps installs it)"
lintian --pedantic --suppress-tags arch-dep-package-has-big-usr-share "$deb" >"$work/lintian.txt" 2>&1
! grep -Eq '^[EWP]: ' "$work/lintian.txt" || fail "lintian: $(grep -E '^[EWP]: ' "$work/lintian.txt")"
# The packages of scripts/package are made in a fresh clone, whose own scripts/deps gives it the
# word sources; configuring it is where a clone lacking them stops. The tarballs come from npm's
# cache, as scripts/deps left them there when it set up this tree.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  npm_config_prefer_offline=true "$source_dir/scripts/package" --configure-only \
    >"$work/clone.log" 2>&1 || fail "scripts/package --configure-only: $(tail -20 "$work/clone.log")"
else
  echo "note: $source_dir is not a git checkout; no fresh clone tried"
fi
echo "PASS: $(basename "$deb")"
