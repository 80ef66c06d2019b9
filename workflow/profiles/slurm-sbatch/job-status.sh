#!/bin/sh
# Tells snakemake whether SLURM job $1 is running, ended well or failed,
# asking slurmctld (scontrol), so that no accounting database is needed. A job
# that is cancelled or killed never reports back by itself, so without this
# snakemake would wait for it forever.
#
# slurmctld forgets a job some minutes after it ended (MinJobAge); such a job
# counts as failed, so that its chunk is run again rather than trusted.
out=$(scontrol show job -o "$1" 2>&1)
if [ $? -ne 0 ]; then
  case $out in
  *"Invalid job id"*) echo failed ;;
  *) echo running ;; # slurmctld busy or restarting: ask again later
  esac
  exit 0
fi
state=$(printf '%s\n' "$out" | sed -n 's/.* JobState=\([A-Z_]*\).*/\1/p' | head -n 1)
case $state in
COMPLETED) echo success ;;
PENDING | CONFIGURING | RUNNING | COMPLETING | SUSPENDED | STOPPED | \
  REQUEUED | REQUEUE_FED | REQUEUE_HOLD | RESIZING | SIGNALING | STAGE_OUT)
  echo running ;;
*) echo failed ;;
esac
