#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Idempotent and quick when everything is present: apt runs only for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri mesa-utils
  libpng-dev zlib1g-dev libjpeg-dev
  libfreetype-dev fonts-vlgothic
  libfluidsynth-dev timgm6mb-soundfont
  libenet-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "    every package is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi

source "$(dirname "$0")/steps.sh"
log=${SETUP_LOG:-$(cd "$(dirname "$0")/.." && pwd)/logs/setup.log}
mkdir -p "$(dirname "$log")"
: > "$log"
echo "    installing ${#missing[@]} packages: ${missing[*]}"
echo "    (this takes a minute or two on a fresh machine; log: $log)"
export DEBIAN_FRONTEND=noninteractive
run "$log" "updating the package lists" apt-get update -q
build "$log" "installing packages" apt-get install -y -q --no-install-recommends \
  -o Dpkg::Progress-Fancy=0 -o APT::Status-Fd=1 "${missing[@]}"
