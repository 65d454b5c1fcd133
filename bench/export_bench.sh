#!/usr/bin/env bash
# The export benchmark: kumiban-cli export --to kif of a pair of 1,000,000 games (and of 10,000, for the
# memory), into a scratch folder, against the floor of creating as many files of the same size.
#   bench/export_bench.sh [--build-dir DIR] [--rounds N] [--games N] [--scratch DIR] [--no-build]
# The scratch folder is /dev/shm when it is there (the files then cost memory, not disk: about 4 GB for
# 1,000,000 games), else DIR/bench-export. See bench/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build rounds=3 games=1000000 scratch="" make_targets=1
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$(cd "$2" && pwd); shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --no-build) make_targets=0; shift ;;
    *) echo "export_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
. "$root/bench/targets.sh"
[ $make_targets = 1 ] && build_targets "$root" "$build" kumiban-cli kumiban-measure kumiban-export-bench
cli=$build/cli/kumiban-cli measure=$build/bench/kumiban-measure tool=$build/bench/kumiban-export-bench
require_built export_bench.sh "$cli" "$measure" "$tool"
work=$build/bench-export
mkdir -p "$work"
if [ -z "$scratch" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm/kumiban-export-bench.$$; else scratch=$work/out; fi
fi
trap 'rm -rf "$scratch"' EXIT

pair() {  # makes DIR/pair-N.mix once
  local n=$1 list=$work/pair-$1.mix
  [ -f "$list" ] && [ -f "${list%??}KF" ] || "$tool" pair "$n" "$list"
  echo "$list"
}

records=$work/records.txt
: > "$records"
run() {  # run SIZE NAME COMMAND...: a fresh scratch folder, the command measured
  local size=$1 name=$2 line
  shift 2
  rm -rf "$scratch"
  mkdir -p "$scratch"
  line=$("$measure" "$@")
  case $line in *status=0) ;; *) echo "export_bench.sh: $name failed at $size games: $line" >&2; exit 1 ;; esac
  echo "$size $name $line" >> "$records"
}

echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')  nproc: $(nproc)  cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "scratch: $scratch ($(df -T "$(dirname "$scratch")" | awk 'NR == 2 { print $2 }')); rounds: $rounds"
small=10000
for n in $small $games; do
  list=$(pair "$n")
  # The floor's files are as large as the export's on average.
  "$cli" export --to kif "$list" - > "$work/all.kif"
  bytes=$(( $(stat -c %s "$work/all.kif") / n ))
  rm -f "$work/all.kif"
  for r in $(seq "$rounds"); do
    run "$n" floor "$tool" floor "$n" "$scratch" "$bytes"
    run "$n" export "$cli" export --to kif "$list" "$scratch"
    [ "$(find "$scratch" -name '*.kif' | wc -l)" = "$n" ] || { echo "export_bench.sh: not $n files" >&2; exit 1; }
    run "$n" stdout "$cli" export --to kif "$list" -
  done
done
rm -rf "$scratch"

awk -v small=$small -v big=$games '
  function median(list,   a, k, i, j, t) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  function field(name,   i, kv) { for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] } }
  { key = $1 " " $2; wall[key] = wall[key] " " field("wall_ns") / 1e6; usr[key] = usr[key] " " field("user_us") / 1e3
    sys[key] = sys[key] " " field("sys_us") / 1e3; rss[key] = rss[key] " " field("maxrss_kb") }
  END {
    printf "\n%8s %-8s %10s %10s %10s %10s %11s\n", "games", "program", "wall ms", "user ms", "sys ms", "maxrss KB", "games/s"
    for (s = 1; s <= 2; s++) {
      size = s == 1 ? small : big
      for (p = 1; p <= 3; p++) {
        prog = p == 1 ? "floor" : p == 2 ? "export" : "stdout"
        key = size " " prog
        w = median(wall[key])
        rate[size, prog] = size / (w / 1e3)
        mem[size, prog] = median(rss[key])
        printf "%8d %-8s %10.1f %10.1f %10.1f %10d %11.0f\n", size, prog, w, median(usr[key]), median(sys[key]), mem[size, prog], rate[size, prog]
      }
    }
    printf "\n(floor: creating the files alone; stdout: the records made and written to /dev/null, no files)\n"
    printf "targets at %d games:\n", big
    r = rate[big, "export"]
    printf "  export to KIF files            %9.0f games/s (>= 100000)  %s\n", r, (r >= 100000 ? "met" : "MISSED")
    printf "  export / floor, games/s         %8.2f\n", r / rate[big, "floor"]
    g = mem[big, "export"] / mem[small, "export"]
    printf "  max RSS %d KB / %d KB at %d  %6.2f  (<= 1.2, flat)  %s\n", mem[big, "export"], mem[small, "export"], small, g, g <= 1.2 ? "met" : "MISSED"
  }' "$records"
