# Configures the three build trees; sourced by build.sh and test.sh after env.sh.
configure_win() {
  cmake -S "$ROOT" -B "$WIN_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DOPENSSL_MINGW_ROOT="$OPENSSL_MINGW_ROOT" >/dev/null
}
configure_native() {
  cmake -S "$ROOT" -B "$NATIVE_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DPROJECT_MODE=native >/dev/null
}
configure_fuzz() {
  cmake -S "$ROOT" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPROJECT_MODE=fuzz \
    -DFUZZ_SECONDS="$FUZZ_SECONDS" >/dev/null
}
