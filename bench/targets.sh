# Sourced by the bench scripts: builds what a bench runs, and stops when a program is not there.
#   build_targets ROOT BUILD TARGET...   installs Google Benchmark's package, configures BUILD, builds the targets
#   require_built SCRIPT PROGRAM...      exits with a message naming the first that is not built

build_targets() {
  local root=$1 build=$2
  shift 2
  "$root/scripts/setup-bench"
  if [ -f "$build/CMakeCache.txt" ]; then cmake "$build" >/dev/null  # finds Google Benchmark if it just came
  else cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null; fi
  cmake --build "$build" -j8 --target "$@" >/dev/null
}

require_built() {
  local script=$1 p
  shift
  for p in "$@"; do [ -x "$p" ] || { echo "$script: $p is not built" >&2; exit 1; }; done
}
