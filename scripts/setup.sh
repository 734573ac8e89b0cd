#!/usr/bin/env bash
# Installs everything the builds and tests need on a Debian 12 machine; quick when all is already there.
# Called by build.sh and test.sh; safe to run again at any time.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/env.sh
. "$here/env.sh"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

log() { printf '[setup] %s\n' "$*"; }

packages=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth
  libz-mingw-w64-dev cmake make googletest
  clang libclang-rt-14-dev libfuzzer-14-dev libgtest-dev libbenchmark-dev
  g++ libssl-dev zlib1g-dev dpkg-dev procps netbase ca-certificates locales
  python3 python3-oauthlib
)

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

# Adds deb-src entries that mirror the machine's own deb entries (same URIs, suites and components), so that
# `apt-get source` takes the source of exactly the suites the binaries come from.
ensure_deb_src() {
  if grep -rqsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 1
  fi
  log "adding deb-src entries for the configured suites"
  local f out=/etc/apt/sources.list.d/project-deb-src
  if [ -f /etc/apt/sources.list ] && grep -qE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list | as_root tee "$out.list" >/dev/null
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in "$out"*) continue ;; esac
    # deb822 stanzas: keep each stanza that has Types: deb, with its type changed.
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
      | as_root tee -a "$out.sources" >/dev/null
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    case "$f" in "$out"*) continue ;; esac
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" | as_root tee -a "$out.list" >/dev/null
  done
  return 0
}

install_packages() {
  local need_update=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture"
    as_root dpkg --add-architecture i386
    need_update=1
  fi
  ensure_deb_src && need_update=1
  local missing
  missing=$(missing_packages)
  if [ -n "$missing" ] || [ "$need_update" -eq 1 ]; then
    log "apt-get update"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  fi
  missing=$(missing_packages)
  if [ -n "$missing" ]; then
    log "installing:" $missing
    # shellcheck disable=SC2086
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
  fi
}

# libcrypto for i686-w64-mingw32 from Debian's own openssl source (with Debian's patches), static, into a
# cache prefix that later runs reuse. Tries the source versions apt knows, newest first: a mirror may lack
# the newest source even where it lists it.
build_openssl() {
  local versions version prefix
  versions=$(apt-cache showsrc openssl 2>/dev/null | awk '/^Package: /{p=$2} /^Version: / && p=="openssl" {print $2}' \
    | sort -u | sort -r -V)
  for version in $versions; do
    prefix="$DEPS_CACHE/openssl-i686-w64-mingw32-$version"
    if [ -f "$prefix/lib/libcrypto.a" ] && [ -f "$prefix/include/openssl/evp.h" ]; then
      ln -sfn "$prefix" "$OPENSSL_MINGW_ROOT"
      return
    fi
  done
  local src=""
  openssl_work=$(mktemp -d "$DEPS_CACHE/openssl-src.XXXXXX")
  trap 'rm -rf "$openssl_work"' EXIT
  local work=$openssl_work
  for version in $versions; do
    # apt checks the source package's signatures and checksums.
    if (cd "$work" && apt-get source -q "openssl=$version" >/dev/null 2>&1); then
      src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'openssl-*' | head -n 1)
      [ -n "$src" ] && break
    fi
    log "openssl source $version could not be fetched; trying an older one"
    rm -rf "${work:?}"/*
  done
  if [ -z "$src" ]; then
    echo "[setup] no openssl source package could be fetched (is there a deb-src entry?)" >&2
    exit 1
  fi
  prefix="$DEPS_CACHE/openssl-i686-w64-mingw32-$version"
  log "building libcrypto $version for i686-w64-mingw32 into $prefix"
  local build_log="$DEPS_CACHE/openssl-build.log"
  if ! (
    cd "$src"
    ./Configure mingw no-asm no-shared no-tests no-module \
      --cross-compile-prefix=i686-w64-mingw32- --prefix="$prefix" --libdir=lib
    make -j"$JOBS" build_libs
    make install_dev
  ) >"$build_log" 2>&1; then
    tail -n 40 "$build_log" >&2
    echo "[setup] the libcrypto build failed; the whole log is $build_log" >&2
    rm -rf "$prefix"
    exit 1
  fi
  ln -sfn "$prefix" "$OPENSSL_MINGW_ROOT"
}

# Wine runs with LC_ALL=zh_CN.UTF-8 (code page 936); with the Unix locale generated, Wine can also map
# non-ASCII file names to the file system.
ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return
  log "generating the zh_CN.UTF-8 locale"
  as_root sed -i -E 's/^#[[:space:]]*(zh_CN.UTF-8 UTF-8)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
}

install_packages
ensure_locale
mkdir -p "$DEPS_CACHE"
build_openssl
log "ready"
