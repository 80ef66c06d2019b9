# Shared by the benchmark scripts (sourced): the tools they run, installed
# from Debian's packages when missing, building the tree they time, and
# reading hyperfine's CSV exports.

# Installs cmake, g++, hyperfine and GNU time where one is missing (as root),
# or says what is missing and exits. $1: the calling script, for the message.
install_bench_tools() {
  local need=()
  command -v cmake >/dev/null || need+=(cmake)
  command -v g++ >/dev/null || need+=(g++)
  command -v hyperfine >/dev/null || need+=(hyperfine)
  [ -x /usr/bin/time ] || need+=(time)
  [ ${#need[@]} -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1: missing ${need[*]} (apt-get install ${need[*]})" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
}

# Configures a Release tree $1 of the project with the benchmarks and builds
# the targets that follow.
build_bench_tree() {
  local tree=$1
  shift
  cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DHCAPAIR_TESTS=OFF \
    -DHCAPAIR_BENCH=ON >/dev/null
  cmake --build "$tree" -j2 --target "$@" >/dev/null
}

# Median wall time in seconds of command number `index` (0 first) in one of
# hyperfine's CSV exports; the column is found by its name.
median_of() {
  awk -F, -v row=$(($2 + 2)) '
    NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "median") col = i }
    NR == row { print $col }' "$1"
}

# Makes a working directory removed at exit and enters it, then generates $1
# typical 300-column alignments with the generator $2 into alignments/,
# listed with NUL separators in `list`. Sets `work`.
enter_typical_alignments() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  mkdir alignments
  "$2" typicals "$1" 300 alignments
  find alignments -name '*.aln' -print0 >list
}
