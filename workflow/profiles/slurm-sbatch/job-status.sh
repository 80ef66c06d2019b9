#!/bin/sh
# Tells snakemake whether SLURM job $1 is running, ended well or failed,
# asking slurmctld (scontrol), so that no accounting database is needed. A job
# that is cancelled or killed never reports back by itself, so without this
# snakemake would wait for it forever.
#
# slurmctld forgets a job some minutes after it ended (MinJobAge); such a job
# counts as failed, so that its chunk is run again rather than trusted.
#
# A job that asks for more than its partition can ever give (more CPUs a task
# than any of its nodes has, more time than its limit) stays pending for good,
# and snakemake would wait without a word: such a job is cancelled and counts
# as failed, and why is said on standard error, which snakemake shows.
out=$(scontrol show job -o "$1" 2>&1)
if [ $? -ne 0 ]; then
  case $out in
  *"Invalid job id"*) echo failed ;;
  *) echo running ;; # slurmctld busy or restarting: ask again later
  esac
  exit 0
fi
field() { printf '%s\n' "$out" | sed -n "s/.* $1=\([^ ]*\).*/\1/p" | head -n 1; }
state=$(field JobState)
case $state in
PENDING)
  reason=$(field Reason)
  case $reason in
  PartitionConfig | PartitionNodeLimit | PartitionTimeLimit)
    scancel "$1" 2>/dev/null
    echo "SLURM job $1 can never start on partition $(field Partition):" \
      "it asks for $(field NumCPUs) CPUs and $(field TimeLimit) of time ($reason)," \
      "more than the partition's nodes or limits give; it was cancelled." \
      "Lower judge_chunk under set-threads (or runtime) in the profile's" \
      "config.yaml; sinfo -o '%P %c %l' lists each partition's CPUs a node" \
      "and time limit." >&2
    echo failed ;;
  *) echo running ;;
  esac ;;
COMPLETED) echo success ;;
CONFIGURING | RUNNING | COMPLETING | SUSPENDED | STOPPED | \
  REQUEUED | REQUEUE_FED | REQUEUE_HOLD | RESIZING | SIGNALING | STAGE_OUT)
  echo running ;;
*) echo failed ;;
esac
