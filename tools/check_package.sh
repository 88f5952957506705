#!/usr/bin/env bash
# Builds the game as a package has it and checks what it installs: the install into a prefix of its own, the
# installed programs run from another directory, the .deb with its contents and dependencies and what lintian
# finds in it, the libretro cores, the launchers and the class of the windows they open, the AppStream metainfo and
# the manual pages. It builds in ./play.sh's folder, build, with the same settings, so that the one build serves
# both; run-tests.sh runs it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin retroarch-dev dpkg-dev file \
  desktop-file-utils appstream groff-base man-db lintian xvfb x11-utils

fail() {
  echo "check_package: $*" >&2
  exit 1
}

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
# The same sources make the same programs in any folder: no path of this one is in them.
for program in zuba zubatandy; do
  ! grep -q -F "$PWD/" "$build/$program" || fail "$program holds the path of the source folder $PWD"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The programs read no settings file of the user who runs this.
mkdir "$scratch/config-home"
export XDG_CONFIG_HOME="$scratch/config-home"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
version=$("$prefix/games/zuba" --version | cut -d' ' -f2)

# Each installed program, started in another directory, plays on its installed data files and keeps SCORES.DAT
# in the player's folder; it writes nothing anywhere else.
mkdir "$scratch/elsewhere" "$scratch/home"
play() {
  local program=$1
  shift
  (cd "$scratch/elsewhere" && env "$@" "$prefix/games/$program" --video=none --keys="@500 ENTER @3000 ESC") \
    >"$scratch/out" || fail "$program $*: exit code $?: $(tr -d '\r' <"$scratch/out" | tail -3)"
  grep -q "Loading Data" "$scratch/out" || fail "$program $*: the game did not start"
}
play zuba XDG_DATA_HOME="$scratch/data-home"
play zubatandy XDG_DATA_HOME="$scratch/data-home"
[ "$(ls -A "$scratch/data-home/zuba")" = SCORES.DAT ] || fail "the player's folder: $(ls -A "$scratch/data-home/zuba")"
play zuba -u XDG_DATA_HOME HOME="$scratch/home"
[ -s "$scratch/home/.local/share/zuba/SCORES.DAT" ] || fail "no SCORES.DAT in HOME's .local/share/zuba"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "files in the working directory: $(ls -A "$scratch/elsewhere")"
diff -r "$build/data" "$prefix/share/zuba" || fail "the installed data files are not the built ones"
# A player's folder that cannot be made is told with what to do about it, and the game does not start.
code=0
XDG_DATA_HOME=/dev/null "$prefix/games/zuba" --video=none 2>"$scratch/err" >"$scratch/out" || code=$?
[ "$code" = 74 ] && [ "$(wc -l <"$scratch/err")" = 2 ] && grep -q "cannot make the game directory" "$scratch/err" \
  && [ ! -s "$scratch/out" ] || fail "an impossible player's folder: $code $(cat "$scratch/err")"

# The .deb: what it installs is what the install does, and it depends on the libraries the programs link.
(cd "$build" && rm -f zuba_*.deb && cpack -G DEB >/dev/null)
deb=$(echo "$build"/zuba_"$version"_*.deb)
[ -f "$deb" ] || fail "no $deb"
echo "$deb:"
dpkg-deb -f "$deb"
dpkg-deb -c "$deb"
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort) \
  <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) || fail "the package and the install differ"
# The libretro cores and their info files, where front ends look for them.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
dpkg-deb -c "$deb" >"$scratch/contents"
for core in zuba zubatandy; do
  for file in "lib/$multiarch/libretro/${core}_libretro.so" "share/libretro/info/${core}_libretro.info"; do
    grep -q " \./usr/$file\$" "$scratch/contents" || fail "the package has no /usr/$file"
  done
  nm -D --defined-only "$prefix/lib/$multiarch/libretro/${core}_libretro.so" | grep -q " T retro_run$" ||
    fail "${core}_libretro.so has no retro_run"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libadplug; do
  [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
# The changelog is of this version, by the package's maintainer.
changelog=$prefix/share/doc/zuba/changelog.gz
zcat "$changelog" | head -1 | grep -q "^zuba ($version) " || fail "the changelog does not start with $version"
zcat "$changelog" | grep -q "^ -- $(dpkg-deb -f "$deb" Maintainer)  " ||
  fail "the changelog is not signed by $(dpkg-deb -f "$deb" Maintainer)"
# Debian's own checks of a package: not one error or warning.
lintian --fail-on error,warning "$deb" || fail "lintian $deb"

# The launchers, the metainfo (of this version) and the manual pages, as the tools of the desktop see them.
desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$prefix" >/dev/null || fail "appstreamcli validate-tree $prefix"
grep -q "<release version=\"$version\"" "$prefix"/share/metainfo/*.metainfo.xml ||
  fail "the metainfo has no release $version"
for page in zuba zubatandy; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$prefix/share/man/man6/$page.6.gz" >"$scratch/page" \
    2>"$scratch/err" || fail "man -l $page.6.gz: $(cat "$scratch/err")"
  [ ! -s "$scratch/err" ] || fail "man -l $page.6.gz: $(cat "$scratch/err")"
  grep -q "^NAME" "$scratch/page" || fail "$page.6.gz does not render"
done

# Each launcher names the class of the window its program opens, so that a desktop shows the window as the
# launcher's. SDL names the class after the program's file; the window is there from the start when standard
# output is no terminal, as from a launcher.
for desktop in "$prefix"/share/applications/*.desktop; do
  program=$(sed -n 's/^Exec=//p' "$desktop")
  class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  windows=$(XDG_DATA_HOME="$scratch/data-home" xvfb-run -a bash -c '
    "$1" --video=sdl --audio=none --quit-after=60000 >/dev/null 2>&1 &
    for _ in $(seq 100); do
      tree=$(xwininfo -root -tree)
      if [[ $tree == *"\"$2\":"* ]]; then break; fi
      sleep 0.1
    done
    kill -TERM $!
    wait $!
    echo "$tree"' - "$prefix/games/$program" "$program")
  shown=$(grep -o "\"$program\": (\"[^\"]*\" \"[^\"]*\")" <<<"$windows" | head -1)
  [ "$shown" = "\"$program\": (\"$class\" \"$class\")" ] ||
    fail "$(basename "$desktop") names the class $class; the window of $program: ${shown:-none}"
done
echo "check_package: the install, $deb, its launchers, metainfo and manual pages are right"
