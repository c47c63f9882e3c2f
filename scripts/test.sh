#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=test-passos.sh
source "$ROOT/scripts/test-passos.sh"
bash "$ROOT/scripts/build.sh"
BUILD="${BUILD_DIR:-build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
cd "$BUILD"
# A local server lets the tests connect through "localhost:path" as well.
VENDRAL_TEST_SERVER_PASSWORD="$(bash "$ROOT/scripts/start-firebird-server.sh" || true)"
export VENDRAL_TEST_SERVER_PASSWORD
# Under the sanitizers: leaks are reported (but for what the Firebird client
# and system libraries keep for the life of the process), and undefined
# behaviour stops the test.
if [ "${VENDRAL_SANITIZE:-0}" = 1 ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@" && exit 0
# The leak checker's own tracer now and then dies of a segmentation fault as
# a test program exits ("Tracer caught signal 11"), after every test passed;
# on some machines it does so often. Only then are the programs that failed
# run again, one at a time, twice with the leak checker; if its tracer still
# dies, once more without it, so the run still proves their tests and the
# address and undefined-behaviour checks. Any other failure (a failed test, a
# sanitizer's report, a time-out) fails the run at once.
if [ "${VENDRAL_SANITIZE:-0}" = 1 ]; then
  for _ in 1 2; do
    falhas_so_do_rastreador "$BUILD" || exit 1
    echo "O rastreador do verificador de vazamentos morreu ao fim de um programa: executando-o de novo." >&2
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --rerun-failed "$@" && exit 0
  done
  falhas_so_do_rastreador "$BUILD" || exit 1
  echo "O rastreador morreu de novo: executando sem o verificador de vazamentos." >&2
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure --rerun-failed "$@"
  exit
fi
exit 1
