#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"
cd "$BUILD"
# A local server lets the tests connect through "localhost:path" as well.
VENDRAL_TEST_SERVER_PASSWORD="$(bash "$ROOT/scripts/start-firebird-server.sh" || true)"
export VENDRAL_TEST_SERVER_PASSWORD
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
