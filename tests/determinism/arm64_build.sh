# Cross-builds velorbis for arm64 into FOLDER (the program alone: no tests,
# benchmarks or tools), for the arm64 case of same_bytes.sh under
# qemu-aarch64. Needs Debian's g++-aarch64-linux-gnu and the arm64
# packages libsleef-dev, libncurses-dev and zlib1g-dev (multiarch).
# Usage: sh tests/determinism/arm64_build.sh FOLDER [JOBS]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
FOLDER=$1
cmake -S "$SOURCE" -B "$FOLDER" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$HERE/aarch64-linux-gnu.cmake" \
    -DVELORBIS_TESTS=OFF -DVELORBIS_BENCH=OFF -DVELORBIS_TOOLS=OFF > "$FOLDER.configure.log"
cmake --build "$FOLDER" -j"${2:-$(nproc)}" --target velorbis > "$FOLDER.build.log"
file "$FOLDER/velorbis"
