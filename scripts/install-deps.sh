#!/usr/bin/env bash
# Installs the Debian packages the build, tests, benchmarks and fuzzer need,
# skipping what is already there.
#   scripts/install-deps.sh             Linux build, tests, benchmarks, fuzzer
#   scripts/install-deps.sh --build     only the plug-ins and ombrix-render
#                                       (a build with -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF)
#   scripts/install-deps.sh --windows   also the Windows cross build and Wine
set -euo pipefail

packages=(cmake ninja-build g++ libpng-dev libcli11-dev libboost-dev)
if [ "${1:-}" != --build ]; then
  packages+=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev)
fi
if [ "${1:-}" = --windows ]; then
  # MinGW-w64 with POSIX threads (std::thread), its binutils, and Wine to
  # run the Windows tests. GoogleTest is built from libgtest-dev's sources.
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
             mingw-w64-x86-64-dev wine wine64)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
