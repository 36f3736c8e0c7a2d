#!/usr/bin/env bash
# Installs the Debian packages the content tools in tools/ need (they run on
# /usr/bin/python3): fontTools for outlined lettering, DejaVu for its glyphs.
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

packages=(python3 python3-fonttools fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
