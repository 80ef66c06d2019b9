#!/usr/bin/env bash
# CI stage: the Snakemake workflow on a one-node SLURM cluster started on this
# machine's loopback, with and without accounting (tests/slurm_test.sh). It
# starts munged, MariaDB and the SLURM daemons, so it needs root.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "SLURM stage skipped: starting munged, MariaDB and the SLURM daemons needs root"
  exit 0
fi

PATH=$PATH:/usr/sbin:/sbin
need=()
command -v snakemake >/dev/null || need+=(snakemake)
command -v munged >/dev/null || need+=(munge)
command -v slurmctld >/dev/null || need+=(slurmctld)
command -v slurmd >/dev/null || need+=(slurmd)
command -v slurmdbd >/dev/null || need+=(slurmdbd)
command -v sbatch >/dev/null || need+=(slurm-client)
command -v mariadbd >/dev/null || need+=(mariadb-server)
if [ ${#need[@]} -gt 0 ]; then
  # The packages would start their system services on installation; the test
  # starts its own daemons, so keep those from starting, as in a container.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    trap 'rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
  # Only the one made above goes.
  if trap -p EXIT | grep -q policy-rc.d; then
    rm -f /usr/sbin/policy-rc.d
    trap - EXIT
  fi
fi

cmake -S . -B build >/dev/null && cmake --build build -j2 --target hcabatch
status=0
bash tests/slurm_test.sh build/hcabatch . || status=$?
if [ "$status" -eq 77 ]; then
  echo "SLURM stage skipped: see the reason above"
  exit 0
fi
exit "$status"
