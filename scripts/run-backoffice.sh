#!/usr/bin/env bash
# Installs what is missing, builds and starts the back office with its
# program folder in var/ (Confp.ini, VDR_PAR.VDR and, by default, the shop
# database under var/C/VENDRAL2/VENDRAL.SQL, created on first start).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"
mkdir -p "$ROOT/var"
cd "$ROOT/var"
exec "$BUILD/apps/vendral2/VENDRAL2" --pasta "$ROOT/var" "$@"
