#!/usr/bin/env bash
# Builds and starts the point of sale on the back office's shop database
# (var/C/VENDRAL2/VENDRAL.SQL, the default of scripts/run-backoffice.sh),
# through the local Firebird server, so that both programs can run side by
# side. The till's program folder is var/pdv (its own Confp.ini, vendral.ini
# and parameters database VDR_PAR.VDR); its fiscal printer is the emulated
# one in var/pdv/ECF (drive it with build/apps/ecfctl/ecfctl var/pdv/ECF ...).
#
#   bash scripts/run-pos.sh                 the till alone
#   bash scripts/run-pos.sh --retaguarda    the back office too, side by side
#
# Both folders' "Confp.ini" are pointed at "localhost:<the database>" (the
# till's also gets the card managers' eight folders when it has none); the
# server's administrator password is handed to the programs in the
# environment (ISC_USER/ISC_PASSWORD), never written to a file.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=pdv-passos.sh
source "$ROOT/scripts/pdv-passos.sh"
RETAGUARDA=0
if [ "${1:-}" = "--retaguarda" ]; then
  RETAGUARDA=1
  shift
fi
bash "$ROOT/scripts/build.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"
VENDRAL1="$BUILD/apps/vendral1/VENDRAL1"
VENDRAL2="$BUILD/apps/vendral2/VENDRAL2"

PW="$(bash "$ROOT/scripts/start-firebird-server.sh")"
if [ -z "$PW" ]; then
  echo "O servidor Firebird local não está disponível (scripts/start-firebird-server.sh)." >&2
  exit 1
fi
export ISC_USER=SYSDBA ISC_PASSWORD="$PW"

RET="$ROOT/var"
PDV="$ROOT/var/pdv"
BANCO="$RET/C/VENDRAL2/VENDRAL.SQL"
mkdir -p "$RET" "$PDV"
# The till's printer is made once, as an installer would (ecfctl PASTA cria);
# a folder whose printer lost its memory is left in error, never made again.
if [ ! -e "$PDV/ECF" ]; then
  "$BUILD/apps/ecfctl/ecfctl" "$PDV/ECF" cria bematech
fi
if [ ! -f "$BANCO" ]; then
  echo "Criando o banco de dados da loja em $BANCO"
  mkdir -p "$(dirname "$BANCO")"
  "$VENDRAL2" --pasta "$RET" --criar-banco "$BANCO"
fi
# The server runs as its own user: the file becomes its (and nobody
# else's); the programs reach it through the server.
entrega_banco "$BANCO"

aponta() { aponta_confp "$1" "localhost:$BANCO"; }
aponta "$PDV"
# The card managers' folders: a new till folder gets eight distinct ones.
pastas_tef_padrao "$PDV"
if [ "$RETAGUARDA" = 1 ]; then
  aponta "$RET"
  (cd "$RET" && "$VENDRAL2" --pasta "$RET") &
fi
cd "$PDV"
exec "$VENDRAL1" --pasta "$PDV" "$@"
