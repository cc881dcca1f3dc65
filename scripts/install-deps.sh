#!/usr/bin/env bash
# Installs the build and test dependencies from Debian's packages. Idempotent: skips what is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 clang clang-format curl ccache
  # clang's libFuzzer and sanitizer runtimes, for `make fuzz` (clang only recommends them)
  libclang-rt-dev
  zlib1g-dev libdeflate-dev libpng-dev
  libthrift-dev libboost-dev thrift-compiler
  libluajit-5.1-dev luajit lua-cjson lua-lpeg lua-socket
  libasio-dev
  libcurl4-openssl-dev
  libjpeg-dev
  libcpp-httplib-dev
  nlohmann-json3-dev
  libpugixml-dev
  libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  # dot and tred, for `make docs-graphs`
  graphviz
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
