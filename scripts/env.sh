# Shared locations for the build and test scripts; sourced, never run.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_ROOT=${BUILD_ROOT:-$ROOT/build}
WIN_BUILD=$BUILD_ROOT/win
NATIVE_BUILD=$BUILD_ROOT/native
FUZZ_BUILD=$BUILD_ROOT/fuzz
# How long each fuzz target runs in the test command.
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
DIST_DIR=$ROOT/dist
# Built dependencies live outside the source tree and survive a clean of build/.
DEPS_CACHE=${DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/game-client-deps}
OPENSSL_MINGW_ROOT=$DEPS_CACHE/openssl-i686-w64-mingw32-current
# The Wine prefix belongs to the build tree: a clean of build/ starts it afresh.
export WINEPREFIX=$BUILD_ROOT/wine-prefix
export WINEARCH=win32
export WINEDEBUG=-all
JOBS=${JOBS:-$(nproc)}
