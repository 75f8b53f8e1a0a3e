#!/usr/bin/env bash
# cpack -G DEB makes two packages of the program's version: keypadspell for this architecture,
# with the program, its private libraries and its desktop files, its dependencies computed from
# the program's libraries; and keypadspell-data for every architecture, with the word lists and
# their indexes, which the program depends on at exactly its version. lintian finds nothing in
# either; both install into a root of their own, the program spells there with the data package's
# index, and both are removed without a file left. scripts/package configures a fresh clone of
# the committed tree (HEAD) with nothing of the working tree's word sources.
# usage: package.sh BUILD_DIR WORK_DIR
set -uo pipefail
build=$1 work=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (dpkg-dev; scripts/deps installs it)"
rm -rf "$work" && mkdir -p "$work"
# The packages of scripts/package are made in a fresh clone, whose own scripts/deps gives it the
# word sources; configuring it is where a clone lacking them stops. The tarballs come from npm's
# cache, as scripts/deps left them there when it set up this tree.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  npm_config_prefer_offline=true "$source_dir/scripts/package" --configure-only \
    >"$work/clone.log" 2>&1 &
else
  echo "note: $source_dir is not a git checkout; no fresh clone tried"
  true &
fi
clone=$!
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
version=$("$build/app/keypadspell" --version | head -1 | grep -oE '[0-9]+(\.[0-9]+)+' | head -1)
[ -n "$version" ] || fail "no version in the first line of keypadspell --version"
arch=$(dpkg --print-architecture)
program=$work/keypadspell_${version}_$arch.deb data=$work/keypadspell-data_${version}_all.deb
[ -f "$program" ] && [ -f "$data" ] || fail "not the packages of version $version: $(ls "$work")"
for field in "$program Package keypadspell" "$program Architecture $arch" \
             "$data Package keypadspell-data" "$data Architecture all" \
             "$program Version $version" "$data Version $version"; do
  set -- $field
  [ "$(dpkg-deb -f "$1" "$2")" = "$3" ] || fail "$(basename "$1"): $2 is $(dpkg-deb -f "$1" "$2"), not $3"
done
depends=$(dpkg-deb -f "$program" Depends)
echo "Depends: $depends"
for p in "keypadspell-data (= $version)" libsdl2-2.0-0 libpng16-16 libcairo2 fonts-dejavu-core; do
  grep -qF "$p" <<<"$depends" || fail "the program's package does not depend on $p"
done
[ -z "$(dpkg-deb -f "$data" Depends)" ] || fail "the data package depends on something"

contents=$(dpkg-deb -c "$program" | awk '{ print $6 }')
for f in ./usr/bin/keypadspell ./usr/share/applications/io.github.keypadspell.keypadspell.desktop \
         ./usr/share/metainfo/io.github.keypadspell.keypadspell.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/keypadspell.png \
         ./usr/share/man/man1/keypadspell.1.gz ./usr/share/doc/keypadspell/copyright; do
  grep -qx "$f" <<<"$contents" || fail "the program's package lacks $f"
done
grep -q '^\./usr/lib/.*/keypadspell/libkeypadspell-window\.so$' <<<"$contents" ||
  fail "the program's package lacks its window library"
! grep -q '^\./usr/share/keypadspell/' <<<"$contents" || fail "the program's package holds word lists"
# The data package: the word lists, their indexes and its own documentation, nothing else.
expected=$(printf './usr/share/%s\n' keypadspell/words keypadspell/names keypadspell/pairs \
  keypadspell/exclude keypadspell/index-classic keypadspell/index-modern \
  doc/keypadspell-data/copyright doc/keypadspell-data/changelog.gz | sort)
files=$(dpkg-deb -c "$data" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected" ] || fail "the data package holds $(echo $files), not $(echo $expected)"

# Debian's own checks, pedantic: no error, warning, remark or pedantic remark in either package,
# but two that are not ours to mend. A build without Debian's hardening (a debug or sanitizer
# build, see CMakeLists.txt) is told that it lacks it. And gcc makes some strings from pieces of
# 16 bytes that overlap, kept side by side in .rodata, where lintian reads a word cut short as a
# misspelling of the whole ("--keypad: unkno" beside "unknown keypad ": unknow for unknown).
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps installs it)"
lintian --pedantic --display-info "$program" "$data" >"$work/lintian.txt" 2>&1
hardened=0
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" &&
  ! grep -Eq '^KEYPADSPELL_(SANITIZE|FUZZ):BOOL=ON$' "$build/CMakeCache.txt" && hardened=1
tags=$(awk -v hardened=$hardened '
  !/^[EWIP]: / { next }
  $1 == "I:" && $3 ~ /^hardening-no-/ && !hardened { next }
  $1 == "I:" && $3 == "spelling-error-in-binary" && length($4) < length($5) &&
    substr($5, 1, length($4)) == $4 { next }
  { print }' "$work/lintian.txt")
[ -z "$tags" ] || fail "lintian: $tags"

# Installed by dpkg into a root of their own, whose database holds, of this machine's installed
# packages, those that the program depends on or that provide what it depends on (and not its
# data), so that dpkg checks the dependencies itself.
root=$work/root admin=$work/root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/available"
needed=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | grep -v '^keypadspell-data$' | sort -u)
present=$(dpkg-query -W -f='${db:Status-Abbrev}|${binary:Package}|${Package}, ${Provides}\n' |
  awk -F'|' -v needed="$needed" '
    BEGIN { split(needed, list, "\n"); for (i in list) want[list[i]] = 1 }
    $1 ~ /^ii/ { n = split($3, names, ","); for (i = 1; i <= n; i++) {
      name = names[i]; sub(/\(.*/, "", name); gsub(/ /, "", name)
      if (name in want) { print $2; break } } }')
dpkg-query -s $present >"$admin/status"
for p in $present; do touch "$admin/info/$p.list"; done
# Not as root too: dpkg then keeps the files as the user's own. It looks for ldconfig, which a
# user's PATH may not reach.
dpkg_root() {
  PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" --log="$work/dpkg.log" --force-not-root "$@" \
    >>"$work/dpkg.txt" 2>&1
}
! dpkg_root -i "$program" || fail "dpkg installed the program without its data"
grep -qF "depends on keypadspell-data (= $version)" "$work/dpkg.txt" ||
  fail "dpkg refused the program alone for another reason: $(cat "$work/dpkg.txt")"
dpkg_root --purge keypadspell || fail "dpkg --purge of the half-installed program: $(cat "$work/dpkg.txt")"
dpkg_root -i "$data" "$program" || fail "dpkg -i: $(cat "$work/dpkg.txt")"
# It spells as the build's program does, with the data package's index: none is made from the
# lists in the cache.
spelled=$(XDG_DATA_DIRS=/nonexistent XDG_DATA_HOME=/nonexistent XDG_CACHE_HOME="$work/cache" \
  "$root/usr/bin/keypadspell" --spell=4247288 2>&1) || fail "the installed program: $spelled"
[ "$(head -1 <<<"$spelled")" = HAIRCUT ] || fail "the installed program spells 4247288 as $spelled"
[ "$spelled" = "$("$build/app/keypadspell" --spell=4247288 2>&1)" ] ||
  fail "the installed program does not spell as the build's"
[ ! -e "$work/cache" ] || fail "the installed program made an index: $(ls -R "$work/cache")"
! dpkg_root -r keypadspell-data || fail "dpkg removed the data under the program"
dpkg_root --purge keypadspell keypadspell-data || fail "dpkg --purge: $(cat "$work/dpkg.txt")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
  -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removed, the packages leave $(echo $left)"

# The fresh clone, configured while the rest ran.
wait "$clone" || fail "scripts/package --configure-only: $(tail -20 "$work/clone.log")"
echo "PASS: $(basename "$program") and $(basename "$data")"
