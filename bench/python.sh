#!/usr/bin/env bash
# The Python module beside the native programs, on the same generated typical
# alignments (300 columns):
#   - a whole process that judges every file with judge_files(threads=2) and
#     appends the rows with write_table, against `hcabatch -q -j2` doing the
#     same (hyperfine, median of RUNS); and judge_files alone, timed inside
#     the interpreter;
#   - judge() of one alignment in memory against the native judge on the same
#     bytes (bench/judge_memory.cpp: judgement, console text and row), median
#     time per alignment over 20 rounds of 2,000 files.
#
#   bench/python.sh                       build (Release) and measure
#   FILES=20000 RUNS=5 bench/python.sh    the defaults
#
# Builds into build-process/ (HCAPAIR_PROCESS_BUILD moves it) and installs the
# module into a virtual environment of Debian's python3 there, unless
# HCAPAIR_PYTHON names a python that has it already.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PROCESS_BUILD:-$root/build-process}
files=${FILES:-20000}
runs=${RUNS:-5}

. "$root/bench/common.sh"
install_bench_tools python.sh

build_bench_tree "$build" hcabatch hcapair_make_alignments \
  hcapair_judge_memory
python=${HCAPAIR_PYTHON:-}
if [ -z "$python" ]; then
  venv=$build/python
  [ -x "$venv/bin/python" ] ||
    /usr/bin/python3 -m venv --system-site-packages "$venv"
  "$venv/bin/pip" install -q --no-build-isolation "$root/python"
  python=$venv/bin/python
fi

enter_typical_alignments "$files" "$build/bench/hcapair_make_alignments"

echo "The Python module against the native programs, $files typical" \
  "300-column alignments"
echo "machine: $(nproc) cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg) at start; $(hyperfine --version)"
echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null ||
  echo unknown)"

cat >batch.py <<'PY'
import sys, hcapair
paths = open("list", "rb").read().split(b"\0")[:-1]
hcapair.write_table("results.txt", hcapair.judge_files(paths, threads=2))
PY
hyperfine -N --style basic --prepare 'rm -f results.txt' --warmup 1 \
  --runs "$runs" --export-csv batch.csv \
  "$build/hcabatch -q -j2 -0 --files-from list" "$python batch.py" \
  >batch.log 2>&1 || { cat batch.log >&2; exit 1; }
# Both wrote the same table.
rm -f results.txt && "$build/hcabatch" -q -j2 -0 --files-from list &&
  mv results.txt native.txt
rm -f results.txt && "$python" batch.py && cmp native.txt results.txt ||
  { echo "python.sh: the module's table differs from hcabatch's" >&2; exit 1; }

# judge_files alone, inside the interpreter (wall and processor time of all
# threads); then judge() in memory, in processor time as the native one.
head -z -n 2000 list | tr '\0' '\n' >memory_list
"$python" - "$runs" <<'PY' >inside.txt
import statistics, sys, time, hcapair
runs = int(sys.argv[1])
paths = open("list", "rb").read().split(b"\0")[:-1]
wall, cpu = [], []
for _ in range(runs):
    start, start_cpu = time.perf_counter(), time.process_time()
    for _ in hcapair.judge_files(paths, threads=2):
        pass
    wall.append(time.perf_counter() - start)
    cpu.append(time.process_time() - start_cpu)
data = [(open(p, "rb").read(), p) for p in open("memory_list").read().split()]
per = []
for _ in range(20):
    start = time.process_time()
    for d, p in data:
        hcapair.judge(d, p)
    per.append((time.process_time() - start) / len(data) * 1e9)
print(statistics.median(wall), statistics.median(cpu), statistics.median(per))
PY
native_ns=$("$build/bench/hcapair_judge_memory" --console 20 $(cat memory_list) | cut -d' ' -f1)

# Processor time (user + system, mean) of command `index` in a hyperfine CSV.
cpu_of() {
  awk -F, -v row=$(($2 + 2)) '
    NR == 1 { for (i = 1; i <= NF; ++i) { if ($i == "user") u = i; if ($i == "system") s = i } }
    NR == row { print $u + $s }' "$1"
}

read -r inside inside_cpu py_ns <inside.txt
awk -v j2="$(median_of batch.csv 0)" -v py="$(median_of batch.csv 1)" \
  -v j2_cpu="$(cpu_of batch.csv 0)" -v py_cpu="$(cpu_of batch.csv 1)" \
  -v inside="$inside" -v inside_cpu="$inside_cpu" -v py_ns="$py_ns" \
  -v native_ns="$native_ns" 'BEGIN {
    printf "%-48s %8s %8s %7s %7s\n", "", "wall s", "cpu s", "wall x", "cpu x"
    printf "%-48s %8.3f %8.3f\n", "hcabatch -q -j2, whole process", j2, j2_cpu
    printf "%-48s %8.3f %8.3f %7.2f %7.2f\n",
           "judge_files(threads=2) + write_table, process", py, py_cpu,
           py / j2, py_cpu / j2_cpu
    printf "%-48s %8.3f %8.3f %7.2f %7.2f\n",
           "judge_files(threads=2) alone, in the interpreter", inside,
           inside_cpu, inside / j2, inside_cpu / j2_cpu
    printf "goal for judge_files: 1.5 x hcabatch -j2\n\n"
    printf "%-48s %8.2f us\n", "native judge in memory, per alignment (cpu)", native_ns / 1000
    printf "%-48s %8.2f us  %.2f x  (goal 2 x) %s\n", "judge() in memory, per alignment (cpu)",
           py_ns / 1000, py_ns / native_ns, (py_ns / native_ns <= 2 ? "met" : "MISSED")
  }'
