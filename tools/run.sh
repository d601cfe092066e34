#!/usr/bin/env bash
# Installs what building and running the program needs when it is missing,
# builds the application and starts it.  The tests' packages come with
# tools/test.sh only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVIRO_BUILD_TESTS=OFF \
  -DKALVIRO_BUILD_BENCH=OFF -DKALVIRO_BUILD_FUZZ=OFF
cmake --build "$root/build" -j"$(nproc)" --target kalviro
# The program finds its help documents and the example drawing beside it;
# at the first start it opens a copy of the example in the user's data
# folder.  It runs in the caller's folder, so that a drawing named on the
# command line is found where the caller sees it.
exec "$root/build/kalviro" "$@"
