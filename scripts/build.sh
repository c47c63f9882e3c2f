#!/usr/bin/env bash
# Configures and builds into build/ (ccache, Ninja, precompiled Qt headers).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$ROOT/.ccache}"
# Paths under the checkout are hashed relative to it, so another clone or
# work tree of the project reuses the same cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
BUILD="${BUILD_DIR:-build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
# VENDRAL_SANITIZE=1 builds with the address and undefined-behaviour sanitizers.
if [ ! -f "$BUILD/build.ninja" ]; then
  if [ "${VENDRAL_SANITIZE:-0}" = 1 ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDRAL_SANITIZE=ON "$@" >/dev/null
  else
    # Line tables only (-g1): backtraces keep their file and line, and a
    # clean build on two cores takes about a third less time than with -g.
    # VENDRAL_OTIMIZACAO sets the optimisation level (-O2 unless told).
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${VENDRAL_OTIMIZACAO:--O2} -g1 -DNDEBUG" "$@" >/dev/null
  fi
fi
cmake --build "$BUILD" -j"$(nproc)"
