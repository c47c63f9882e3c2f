#!/usr/bin/env bash
# Installs the Debian packages that the project needs. Quiet and quick when
# everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache mold pkg-config
  qt6-base-dev libqt6sql6-ibase qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  libzint-dev libssl-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev
  xvfb xauth python3-aiosmtpd
  qpdf poppler-utils
  libxlsxwriter-dev python3-openpyxl pandoc libxml2-utils
  # The reports are designed in Arial and Courier New: their metric-compatible
  # faces lay the pages out with the widths the columns were drawn for.
  fonts-liberation2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Instalando: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
