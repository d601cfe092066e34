#!/usr/bin/env bash
# Installs what is missing, builds with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then each fuzz target a few
# seconds.  GUI tests use Qt's offscreen platform, so no display is needed.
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
bash tools/install-deps.sh test
# Includes point down the layers of tools/layers.txt.
bash tools/check_layers.sh

# One build serves the tests and the fuzz targets: clang, because libFuzzer
# comes with it (and it compiles this code several times faster than g++
# does with the sanitizers).  Line tables are all the sanitizers' reports
# need.  A CI machine starts with an empty compiler cache, where ccache
# would only add its own work to every compilation.
if [ "${CI:-}" = true ]; then export CCACHE_DISABLE=1; fi
BUILD=${KALVIRO_TEST_BUILD_DIR:-build-test}
phase build
# A folder configured for another compiler is configured anew.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DKALVIRO_SANITIZE=ON -DKALVIRO_BUILD_FUZZ=ON -DKALVIRO_BUILD_BENCH=ON \
  -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only"
# The compilers take their memory in large pages where the system allows it:
# on a virtual machine each first touch of a small page is costly, and the
# compilers touch hundreds of megabytes each.
GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1 cmake --build "$BUILD" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
phase tests
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)")

# The readers' fuzz targets, each run a few seconds on its seed corpus.
# What they find new goes to a scratch folder, so the corpora in the tree
# stay as they are.  A target may have libFuzzer flags of its own in
# fuzz/<target>.options, one a line ("#" begins a comment line), for
# instance a -max_len above its largest seed: without one, libFuzzer keeps
# the inputs about as long as the largest seed.
phase fuzzing
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  flags=()
  if [ -f "fuzz/$name.options" ]; then
    while read -r flag || [ -n "$flag" ]; do
      case $flag in '' | '#'*) continue ;; esac
      flags+=("$flag")
    done <"fuzz/$name.options"
  fi
  scratch=$(mktemp -d)
  # An input that makes a target fail is kept in the build folder.
  if ! "$BUILD/fuzz/$name" "${flags[@]}" -max_total_time="${KALVIRO_FUZZ_SECONDS:-5}" -timeout=20 \
      -artifact_prefix="$BUILD/$name-" "$scratch" "fuzz/corpus/${name%_fuzz}" >"$scratch.log" 2>&1; then
    tail -n 60 "$scratch.log" >&2
    echo "$name failed; the input is in $BUILD" >&2
    exit 1
  fi
  # The longest input it kept shows whether its inputs grew past the seeds.
  longest=$(find "$scratch" -type f -printf '%s\n' | sort -n | tail -n 1)
  echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch.log" | tail -n 1), longest new input ${longest:-0} bytes"
  rm -rf "$scratch" "$scratch.log"
done
phase end
