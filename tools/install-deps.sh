#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

# clang, libclang-rt-dev and lld: the test build, which also makes the fuzz
# targets (libFuzzer comes with clang's runtime libraries); lld links it.
# fonts-urw-base35: the WMF players of libwmf-bin find their fonts only
# there; without it they stop with "failed to load *any* font!".  libwmf
# merely recommends it, and recommendations are not installed here.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-translations-l10n libgl-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation qt6-svg-dev libwmf-bin fonts-urw-base35 emf2svg
  clang libclang-rt-dev lld
)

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
