#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVIRO_BUILD_TESTS=OFF \
  -DKALVIRO_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target kalviro
# Without arguments the example drawing is opened.
if [ $# -eq 0 ]; then set -- "$PWD/examples/example.kvr"; fi
exec ./build/kalviro "$@"
