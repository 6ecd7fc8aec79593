#!/bin/sh
# The picture of a tonight page in the README: velorbis tonight --charts for
# the comets of the sample CometEls.txt and the planets, seen from Berlin on
# 2024 March 10, its index.html rendered by a real browser (headless
# Chromium, Debian's chromium: on PATH, or named by CHROMIUM).
#   doc/tonight-index-picture.sh VELORBIS SOURCE_DIR OUT.png [WIDTH,HEIGHT]
set -eu
velorbis=$1
source_dir=$2
out=$3
size=${4:-1300,1450}
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ]; then
    echo "SKIP: no chromium on PATH (Debian package chromium) and CHROMIUM unset"
    exit 77
fi
work=$(mktemp -d /tmp/velorbis-index-XXXXXX)
trap 'rm -rf "$work"' EXIT
VELORBIS_DATA="$source_dir/data" "$velorbis" tonight --site 52.52,13.405,34 --date 2024-03-10 --tz Europe/Berlin \
    --catalogue "$source_dir/tests/catalogue/data/CometEls-sample.txt" --planets --charts "$work/tonight" -q 2>/dev/null
# Chromium's own sandbox will not start as root; a user's browser keeps it.
sandbox=""
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
# The browser draws the page as it is: a library preloaded to move the clock
# (the test suite's run a year ahead) only slows it down.
env -u LD_PRELOAD -u FAKETIME "$browser" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" $sandbox \
    --hide-scrollbars --window-size="$size" --screenshot="$out" "file://$work/tonight/index.html" \
    >"$work/browser.log" 2>&1 || { cat "$work/browser.log"; exit 1; }
test -s "$out"
