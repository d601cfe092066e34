#!/usr/bin/env bash
# Measures a CI run as a small machine sees it: a fresh clone of a commit,
# an empty compiler cache, CI=true, no display, and the whole run confined
# to a few cores (two by default), so that the build's and the test
# runner's parallelism follow what it may use.  Prints the wall and CPU
# time of the run and of each phase (set-up, build, tests, fuzz build,
# fuzzing) and the slowest tests.
#
#   bash tools/measure_ci.sh [--cores 0,1] [--keep] [COMMIT]
#
# The clone, its build folders and the log are made below $TMPDIR and
# removed at the end unless --keep is given (the log is always kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

cores=0,1
keep=0
commit=HEAD
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) commit=$1; shift ;;
  esac
done
commit=$(git -C "$root" rev-parse --verify "$commit^{commit}")

work=$(mktemp -d "${TMPDIR:-/tmp}/kalviro-ci.XXXXXX")
log=$work.log
git clone --quiet --no-hardlinks "$root" "$work/src"
git -C "$work/src" checkout --quiet --detach "$commit"
echo "commit $commit, cores $cores ($(taskset -c "$cores" nproc) usable), log $log"

status=0
(
  cd "$work/src"
  # An empty cache: nothing compiled earlier on this machine is reused.
  export CCACHE_DIR=$work/ccache
  exec env -u DISPLAY -u WAYLAND_DISPLAY CI=true \
    taskset -c "$cores" /usr/bin/time -f 'total %e %U %S %M' -o "$work/time" bash .ci/run
) >"$log" 2>&1 || status=$?

awk -v status="$status" '
  function hms(s) { return sprintf("%d:%02d", int(s / 60), int(s % 60)) }
  /^ci-phase: / {
    n++; name[n] = $2; wall[n] = $3; usr[n] = $4 / $6; sys[n] = $5 / $6
  }
  /^\[[0-9]+\/[0-9]+\] / { split(substr($1, 2), a, "/"); steps[n] = a[2] }
  /Test +#[0-9]+: .* sec$/ {
    tests++
    t = $(NF - 1); sub(/^.*: /, "", $0); split($0, w, " ")
    times[tests] = t; tname[tests] = w[1]
  }
  END {
    printf "%-12s %9s %9s %9s %9s\n", "phase", "wall", "user s", "sys s", "steps"
    for (i = 1; i < n; i++)
      printf "%-12s %9s %9.0f %9.0f %9s\n", name[i], hms(wall[i + 1] - wall[i]),
        usr[i + 1] - usr[i], sys[i + 1] - sys[i], steps[i]
    if (n > 1)
      printf "%-12s %9s %9.0f %9.0f\n", "all phases", hms(wall[n] - wall[1]), usr[n] - usr[1], sys[n] - sys[1]
    printf "tests run: %d\n", tests
    # The slowest tests, by wall time.
    for (k = 1; k <= 15 && k <= tests; k++) {
      best = 0
      for (i = 1; i <= tests; i++) if (!(i in shown) && (best == 0 || times[i] + 0 > times[best] + 0)) best = i
      shown[best] = 1
      printf "  %8.2f s  %s\n", times[best], tname[best]
    }
    if (status != 0) printf "the run FAILED (exit %d)\n", status
  }' "$log"
# time writes "Command exited with non-zero status N" above its own line
# when the run fails.
if read -r _ wall user sys rss 2>/dev/null < <(grep '^total ' "$work/time"); then
  printf 'whole run: wall %s s (%d:%02d), user %s s, sys %s s, largest process %s kB\n' \
      "$wall" "$((${wall%.*} / 60))" "$((${wall%.*} % 60))" "$user" "$sys" "$rss"
fi

[ "$keep" -eq 1 ] || rm -rf "$work"
exit "$status"
