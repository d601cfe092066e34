#!/usr/bin/env bash
# Installs what building and running the program needs when it is missing,
# builds the application and starts it.  The tests' packages come with
# tools/test.sh only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVIRO_BUILD_TESTS=OFF \
  -DKALVIRO_BUILD_BENCH=OFF -DKALVIRO_BUILD_FUZZ=OFF
cmake --build build -j"$(nproc)" --target kalviro
# Without arguments the example drawing is opened at the first start, while
# the user has no configuration yet (the program looks for it where this
# does, in any letter case); later starts open what the settings say.
config=${XDG_CONFIG_HOME:-}
[[ $config == /* ]] || config=${HOME:-}/.config
if [ $# -eq 0 ] && ! ls "$config/kalviro" 2>/dev/null | grep -qix kalviro.cfg; then
  set -- "$PWD/examples/example.kvr"
fi
exec ./build/kalviro "$@"
