#!/usr/bin/env bash
# The Debian package from a build: made with cpack, checked with lintian,
# installed with dpkg, used from a folder without data files, and removed
# again, leaving nothing behind. Changes the machine, so it needs root and is
# run by CI, not by ctest.
#   package_install_test.sh BUILD_DIR
# The package is removed however the test ends.
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "package_install_test: needs root (dpkg -i)"; exit 1; }
if dpkg-query -W -f='${Status}' velorbis 2>/dev/null | grep -q 'ok installed'; then
    echo "package_install_test: velorbis is already installed here; not touching it"
    exit 1
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/velorbis_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB)
[ -f "$deb" ] || { echo "FAIL: cpack wrote no $deb"; exit 1; }

echo "== lintian"
lintian --fail-on error "$deb"

echo "== the package's control fields"
dpkg-deb -f "$deb" Package Version Depends Suggests
dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' ||
    { echo "FAIL: Depends does not name the curses library the program links"; exit 1; }
dpkg-deb -f "$deb" Suggests | grep -qx 'stellarium-data' ||
    { echo "FAIL: Suggests does not name the star catalogue the charts read"; exit 1; }
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
for expected in /usr/bin/velorbis /usr/bin/strdump /usr/bin/strchart \
    /usr/share/velorbis/PLANETS.NDX /usr/share/velorbis/PLANETS.DAT \
    /usr/share/man/man1/velorbis.1.gz /usr/share/man/man1/strdump.1.gz /usr/share/man/man1/strchart.1.gz \
    /usr/share/bash-completion/completions/velorbis /usr/share/doc/velorbis/copyright; do
    grep -qx "$expected" <<<"$files" || { echo "FAIL: the package holds no $expected"; exit 1; }
done
# Every data file the source tree has, not only the planetary theory.
(cd "$here/../../data" && find . -type f ! -name '*.md' ! -name '.*') | while read -r data; do
    grep -qx "/usr/share/velorbis/${data#./}" <<<"$files" || { echo "FAIL: the package misses data/${data#./}"; exit 1; }
done

work=$(mktemp -d)
remove() {
    cd /
    rm -rf "$work"
    dpkg -r velorbis >/dev/null 2>&1 || true
}
trap remove EXIT

echo "== dpkg -i"
dpkg -i "$deb"

echo "== the installed programs, from a folder without data files"
cd "$work"
[ "$(command -v velorbis)" = /usr/bin/velorbis ] || { echo "FAIL: velorbis is not /usr/bin/velorbis"; exit 1; }
env -u VELORBIS_DATA velorbis --version | grep -qx "velorbis $version" ||
    { echo "FAIL: velorbis --version does not print $version"; exit 1; }
env -u VELORBIS_DATA velorbis planets --year 2000 -q
[ -s plan2000.str ] || { echo "FAIL: the planet run wrote no plan2000.str"; exit 1; }
strdump plan2000.str >plan2000.txt && head -1 plan2000.txt
strchart plan2000.str -o plan2000.svg
[ -s plan2000.svg ] || { echo "FAIL: strchart wrote no chart"; exit 1; }
# The night's plot as PNG comes from the renderer module the package installs.
env -u VELORBIS_DATA velorbis tonight --site 52.52,13.405 --date 2024-10-14 --plot night.png --charts night -q
[ "$(head -c 4 night.png | od -An -c | tr -d ' ')" = "211PNG" ] || { echo "FAIL: tonight wrote no PNG plot"; exit 1; }
[ -s night/index.html ] || { echo "FAIL: tonight wrote no charts folder"; exit 1; }

echo "== the manual pages"
for page in velorbis strdump strchart; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || { echo "FAIL: man -w $page"; exit 1; }
done
man velorbis 2>/dev/null | grep -q VELORBIS_DATA || { echo "FAIL: man velorbis does not read"; exit 1; }

echo "== the completion, loaded as bash-completion loads it"
bash -c '. /usr/share/bash-completion/bash_completion && __load_completion velorbis && complete -p velorbis' |
    grep -q _velorbis || { echo "FAIL: bash-completion does not load the completion of velorbis"; exit 1; }
bash "$here/completion_test.sh" /usr/share/bash-completion/completions /usr/bin/velorbis /usr/bin/strdump /usr/bin/strchart

echo "== dpkg -r"
cd /
dpkg -r velorbis
trap - EXIT
rm -rf "$work"
left=0
while read -r file; do
    if [ -e "$file" ]; then echo "FAIL: $file is left after dpkg -r"; left=1; fi
done <<<"$files"
for folder in /usr/share/velorbis /usr/share/doc/velorbis; do
    if [ -e "$folder" ]; then echo "FAIL: $folder is left after dpkg -r"; left=1; fi
done
if dpkg-query -W -f='${Status}' velorbis 2>/dev/null | grep -q 'installed'; then
    echo "FAIL: dpkg still lists velorbis as installed"
    left=1
fi
[ "$left" -eq 0 ] || exit 1
echo "the package builds, installs, works and leaves nothing behind"
