#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.  GUI tests use Qt's
# offscreen platform, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

# A line per phase with the wall clock and the CPU time this script's
# children have used so far, for tools/measure_ci.sh.
phase() {
  local stat
  read -r -a stat </proc/$$/stat
  echo "ci-phase: $1 $(date +%s.%N) ${stat[15]} ${stat[16]} $(getconf CLK_TCK)"
}

phase setup
bash tools/install-deps.sh
# Includes point down the layers of tools/layers.txt.
bash tools/check_layers.sh

BUILD=${KALVIRO_TEST_BUILD_DIR:-build-test}
phase build
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVIRO_SANITIZE=ON \
  -DKALVIRO_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS="-O1"
cmake --build "$BUILD" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
phase tests
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)")

# The readers' fuzz targets: built with clang in a folder of their own, each
# run a few seconds on its seed corpus.  What they find new goes to a scratch
# folder, so the corpora in the tree stay as they are.
FUZZ_BUILD=${KALVIRO_FUZZ_BUILD_DIR:-build-fuzz}
phase fuzz-build
cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DKALVIRO_BUILD_FUZZ=ON -DKALVIRO_BUILD_TESTS=OFF -DKALVIRO_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1"
cmake --build "$FUZZ_BUILD" -j"$(nproc)" --target fuzz
phase fuzzing
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  scratch=$(mktemp -d)
  # An input that makes a target fail is kept in the build folder.
  if ! "$FUZZ_BUILD/fuzz/$name" -max_total_time="${KALVIRO_FUZZ_SECONDS:-5}" -timeout=20 \
      -artifact_prefix="$FUZZ_BUILD/$name-" "$scratch" "fuzz/corpus/${name%_fuzz}" >"$scratch.log" 2>&1; then
    tail -n 60 "$scratch.log" >&2
    echo "$name failed; the input is in $FUZZ_BUILD" >&2
    exit 1
  fi
  echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch.log" | tail -n 1)"
  rm -rf "$scratch" "$scratch.log"
done
phase end
