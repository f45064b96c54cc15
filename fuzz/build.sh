#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz with Debian's clang 14 and its libFuzzer
# runtime (installed when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-14 libclang-rt-14-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_FUZZ=ON "${launcher[@]}" >/dev/null
nice cmake --build build-fuzz
