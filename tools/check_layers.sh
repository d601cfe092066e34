#!/usr/bin/env bash
# Checks that every #include "..." in src/ points to the file's own layer or
# a lower one, in the order of tools/layers.txt.  Prints each include that
# points up and exits with 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' |
  awk -v layers=tools/layers.txt '
    BEGIN {
      while (("find src -type f" | getline path) > 0) present[path] = 1
      close("find src -type f")
      rank = 0
      while ((getline line < layers) > 0) {
        sub(/#.*/, "", line)
        n = split(line, f, /[ \t]+/)
        first = (f[1] == "") ? 2 : 1
        if (n < first + 1) continue
        name = f[first]; rank++
        names[rank] = name
        for (i = first + 1; i <= n; i++) if (f[i] != "") { folder[f[i]] = rank; folders[++nf] = f[i] }
      }
    }
    # The rank of a path below src/: its longest listed folder.
    function rankOf(p,   best, bestLen, i, d) {
      best = 0; bestLen = 0
      for (i = 1; i <= nf; i++) {
        d = folders[i]
        if ((p == d || index(p, d "/") == 1) && length(d) > bestLen) { best = folder[d]; bestLen = length(d) }
      }
      return best
    }
    {
      # file:line:#include "target"
      split($0, parts, ":")
      file = parts[1]; lineNo = parts[2]
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      from = file; sub(/^src\//, "", from)
      if (!(("src/" target) in present)) next   # a system or generated header
      fr = rankOf(from); tr = rankOf(target)
      if (fr == 0) { printf "%s: in no layer of %s\n", file, layers; bad = 1; next }
      if (tr == 0) { printf "%s:%s: %s is in no layer of %s\n", file, lineNo, target, layers; bad = 1; next }
      if (tr > fr) {
        printf "%s:%s: includes %s: layer %s above %s\n", file, lineNo, target, names[tr], names[fr]
        bad = 1
      }
    }
    END { exit bad }
  '
