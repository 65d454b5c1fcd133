#!/usr/bin/env bash
# The search benchmark: kumiban-cli find on a pair of 1,000,000 generated games (a position deep in a
# game, a position of the opening, a player, a year), against reading the files once with cat, and
# kumiban-cli merge and convert --append against copying the files with cp.
#   bench/find_bench.sh [--build-dir DIR] [--rounds N] [--games N] [--no-build]
# See bench/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build rounds=5 games=1000000 make_targets=1
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$(cd "$2" && pwd); shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --no-build) make_targets=0; shift ;;
    *) echo "find_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
. "$root/bench/targets.sh"
[ $make_targets = 1 ] && build_targets "$root" "$build" kumiban-cli kumiban-measure kumiban-find-bench
cli=$build/cli/kumiban-cli measure=$build/bench/kumiban-measure tool=$build/bench/kumiban-find-bench
require_built find_bench.sh "$cli" "$measure" "$tool"
work=$build/bench-find
mkdir -p "$work"
list=$work/pair-$games.mix moves=$work/pair-$games.mKF
[ -f "$list" ] && [ -f "$moves" ] || "$tool" pair "$games" "$list"
# The second pair merged with the first and appended to: the samples converted once.
samples=$work/samples.mix
[ -f "$samples" ] || "$cli" convert "$root/samples/ki2/*.ki2" "$samples" >/dev/null 2>&1
scratch=$work/out
trap 'rm -rf "$scratch"' EXIT

deep=$("$tool" sfen "$list" 100 50)      # a game of the pool that goes its own way after its opening
opening=$("$tool" sfen "$list" 1 4)      # a sample game's fourth move
player=$(printf '\x8E\x52\x93\x63\x34\x32' | iconv -f CP932 -t UTF-8)  # 山田42

records=$work/records.txt
: > "$records"
run() {  # run NAME COMMAND...: the command measured
  local name=$1 line
  shift
  line=$("$measure" "$@")
  case $line in *status=0) ;; *) echo "find_bench.sh: $name failed: $line" >&2; exit 1 ;; esac
  echo "$name $line" >> "$records"
}
found() {  # found ARG...: how many games find prints
  "$cli" find --numbers "$@" "$list" | wc -l
}

echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')  nproc: $(nproc)  cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "pair: $games games, list $(stat -c %s "$list") bytes, moves $(stat -c %s "$moves") bytes; rounds: $rounds"
echo "found: deep $(found --position "$deep"), opening $(found --position "$opening"), player $(found --player "$player"), year $(found --from 2001-01-01 --to 2001-12-31)"
cat "$list" "$moves" > /dev/null  # the page cache warm before the rounds
for r in $(seq "$rounds"); do
  run cat-moves cat "$moves"
  run position-deep "$cli" find --position "$deep" "$list"
  run position-opening "$cli" find --position "$opening" "$list"
  run cat-list cat "$list"
  run player "$cli" find --player "$player" "$list"
  run year "$cli" find --from 2001-01-01 --to 2001-12-31 "$list"
  run year-numbers "$cli" find --numbers --from 2001-01-01 --to 2001-12-31 "$list"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  # The floor of merge and --append: the same bytes copied and synced to the disk, as they sync theirs.
  run copy sh -c 'cp "$@" "$0" && sync "$0"/*' "$scratch" "$list" "$moves" "$samples" "${samples%??}KF"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  run merge "$cli" merge "$scratch/merged.mix" "$list" "$samples"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp "$list" "$scratch/appended.mix"
  cp "$moves" "$scratch/appended.mKF"
  run append "$cli" convert --append --quiet "$root/samples/ki2/*.ki2" "$scratch/appended.mix"
done

awk '
  function median(list,   a, k, i, j, t) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  function field(name,   i, kv) { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] } }
  { if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }
    wall[$1] = wall[$1] " " field("wall_ns") / 1e6; usr[$1] = usr[$1] " " field("user_us") / 1e3
    sys[$1] = sys[$1] " " field("sys_us") / 1e3; rss[$1] = rss[$1] " " field("maxrss_kb") }
  END {
    printf "\n%-17s %10s %10s %10s %10s\n", "program", "wall ms", "user ms", "sys ms", "maxrss KB"
    for (i = 1; i <= n; i++) {
      p = order[i]; w[p] = median(wall[p]); m[p] = median(rss[p])
      printf "%-17s %10.1f %10.1f %10.1f %10d\n", p, w[p], median(usr[p]), median(sys[p]), m[p]
    }
    printf "\n(medians; append: the samples added to a copy of the pair; copy: cp of both pairs and sync of the copies)\ntargets:\n"
    split("position-deep position-opening", positions, " ")
    for (k = 1; k <= 2; k++) {
      p = positions[k]
      printf "  %-17s %8.1f ms (<= 1000)                 %s\n", p, w[p], w[p] <= 1000 ? "met" : "MISSED"
      r = w[p] / w["cat-moves"]
      printf "  %-17s %8.2f x cat of the move file (<= 3)  %s\n", p, r, r <= 3 ? "met" : "MISSED"
    }
    split("player year year-numbers", lists, " ")
    for (k = 1; k <= 3; k++) {
      p = lists[k]; r = w[p] / w["cat-list"]
      printf "  %-17s %8.2f x cat of the list file (<= 1.2) %s\n", p, r, r <= 1.2 ? "met" : "MISSED"
    }
    split("position-deep position-opening player year year-numbers merge append", all, " ")
    top = 0
    for (k = 1; k <= 7; k++) if (m[all[k]] > top) top = m[all[k]]
    printf "  max RSS of find, merge, append %6.1f MB (<= 64)         %s\n", top / 1024, top <= 65536 ? "met" : "MISSED"
    split("merge append", writes, " ")
    for (k = 1; k <= 2; k++) {
      p = writes[k]; r = w[p] / w["copy"]
      printf "  %-17s %8.2f x cp and sync of the files (<= 1.5) %s\n", p, r, r <= 1.5 ? "met" : "MISSED"
    }
  }' "$records"
