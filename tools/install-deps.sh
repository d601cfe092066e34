#!/usr/bin/env bash
# Installs the Debian packages that are missing.  Without an argument, what
# building and running the program needs (tools/run.sh); with "test", also
# what the tests, the fuzz targets and the benchmarks need (tools/test.sh).
set -euo pipefail

case ${1:-} in
  "") with_tests=0 ;;
  test) with_tests=1 ;;
  *) echo "usage: $0 [test]" >&2; exit 2 ;;
esac

# The program: its build, and what it uses while it runs.
# qt6-translations-l10n: Qt's own buttons (Yes, No, Cancel) in the
# interface language.  fonts-liberation: the faces the drawing's Arial,
# Times New Roman and Courier are shown in, and the listing's and the plot
# messages' Liberation Mono.  fonts-dejavu-core: the windows' own font; on
# a system without it the sans-serif face the windows ask for falls to
# Liberation Mono.
PACKAGES=(
  cmake ninja-build g++
  qt6-base-dev qt6-svg-dev libgl-dev libasound2-dev
  qt6-translations-l10n fonts-liberation fonts-dejavu-core
)

# The tests, the fuzz targets and the benchmarks.
# clang, libclang-rt-dev and lld: the test build, which also makes the fuzz
# targets (libFuzzer comes with clang's runtime libraries, beside the
# sanitizers' runtimes); lld links it.  ccache: rebuilds reuse earlier
# compilations.  libwmf-bin and emf2svg: independent readers of the
# metafiles the program writes.  fonts-urw-base35: the WMF players of
# libwmf-bin find their fonts only there; without it they stop with
# "failed to load *any* font!".  libwmf merely recommends it.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev lld ccache
  libwmf-bin fonts-urw-base35 emf2svg
)
if [ "$with_tests" -eq 1 ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

# How long to wait for another package manager run (an automatic update,
# a second set-up) to let go of its lock, in seconds.
LOCK_WAIT=600

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)
# Through env, since sudo drops the caller's environment.
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -o "DPkg::Lock::Timeout=$LOCK_WAIT")

# apt-get waits for the package database's lock, but not every version
# waits for the lock of the package lists that "update" takes: while
# another run holds that one, try again until LOCK_WAIT has passed.
update_lists() {
  local log waited=0
  log=$(mktemp)
  until "${APT[@]}" update -qq 2>"$log"; do
    if ! grep -q "Could not get lock" "$log" || [ "$waited" -ge "$LOCK_WAIT" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "Waiting for another package manager run to finish ..."
    sleep 5
    waited=$((waited + 5))
  done
  cat "$log" >&2
  rm -f "$log"
}

echo "Installing: ${missing[*]}"
update_lists
"${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
