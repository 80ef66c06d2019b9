#!/usr/bin/env bash
# CI stage: the Snakemake workflow on a one-node SLURM cluster started on this
# machine's loopback, with and without accounting (tests/slurm_test.sh). It
# starts munged, MariaDB and the SLURM daemons, so it needs root. `.ci/run
# slurm` installs them, kept from starting on installation.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "SLURM stage skipped: starting munged, MariaDB and the SLURM daemons needs root"
  exit 0
fi

PATH=$PATH:/usr/sbin:/sbin

cmake -S . -B build >/dev/null && cmake --build build -j2 --target hcabatch
status=0
bash tests/slurm_test.sh build/hcabatch . || status=$?
if [ "$status" -eq 77 ]; then
  echo "SLURM stage skipped: see the reason above"
  exit 0
fi
exit "$status"
