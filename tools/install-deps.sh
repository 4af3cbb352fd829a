#!/usr/bin/env bash
# Installs the Debian packages the engine, its tests and its tools need.
# Idempotent: packages already installed are left alone; nothing is
# downloaded when everything is present. Uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  libsdl2-dev liblua5.1-0-dev libboost-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libjpeg-turbo-progs
  libogg-dev libvorbis-dev vorbis-tools
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-ipafont-mincho
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  libssl-dev
  ca-certificates openssl curl
  xvfb xauth x11-utils xdotool
  time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
