#!/usr/bin/env bash
# Takes a picture of the back office's main window after a login, on a
# 1024x768 virtual screen (Xvfb), with a fresh copy of the test databases.
# Usage: scripts/screenshot-main.sh [picture.png]   (default build/principal.png)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh" >/dev/null
BUILD="${BUILD_DIR:-$ROOT/build}"
OUT="$(realpath -m "${1:-$BUILD/principal.png}")"
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$BUILD/tests/screenshot_principal" "$OUT"
echo "$OUT"
