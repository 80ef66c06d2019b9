#!/usr/bin/env bash
# The slurm-sbatch profile's job-status.sh against a stand-in scontrol: each
# answer slurmctld can give must become the one word snakemake expects, and
# nothing that might still be running may count as ended.
#
# usage: job_status_test.sh SOURCE_DIR
set -euo pipefail

status_script=$(cd "$1" && pwd)/workflow/profiles/slurm-sbatch/job-status.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in prints $ANSWER and exits with $STATUS; scancel's notes the job
# it is asked to cancel.
cat >"$work/scontrol" <<'END'
#!/bin/sh
printf '%s\n' "$ANSWER"
exit "$STATUS"
END
cat >"$work/scancel" <<END
#!/bin/sh
echo "\$1" >>"$work/cancelled"
END
chmod +x "$work/scontrol" "$work/scancel"

failures=0
# A job that can never start is cancelled, and said so on standard error;
# no other is.
while IFS='|' read -r exit_status answer expected; do
  rm -f "$work/cancelled"
  got=$(PATH="$work:$PATH" ANSWER=$answer STATUS=$exit_status "$status_script" 7 2>"$work/said")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: scontrol exits $exit_status with '$answer': '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
  case $answer in
  *Reason=Partition*) never=yes ;;
  *) never=no ;;
  esac
  if [ "$never" = yes ] && { [ "$(cat "$work/cancelled" 2>/dev/null)" != 7 ] ||
    ! grep -q "^SLURM job 7 can never start on partition main: it asks for 4 CPUs" "$work/said"; }; then
    echo "FAIL: '$answer' was not cancelled and explained: $(cat "$work/said")" >&2
    failures=$((failures + 1))
  fi
  if [ "$never" = no ] && { [ -e "$work/cancelled" ] || [ -s "$work/said" ]; }; then
    echo "FAIL: '$answer' was cancelled or explained: $(cat "$work/said")" >&2
    failures=$((failures + 1))
  fi
done <<'END'
0|JobId=7 JobName=hcapair-judge_chunk-3 UserId=root(0) JobState=PENDING Reason=Priority|running
0|JobId=7 JobName=x JobState=PENDING Reason=Resources Partition=main NumCPUs=4|running
0|JobId=7 JobName=x JobState=PENDING Reason=PartitionConfig Dependency=(null) Partition=main NumNodes=1 NumCPUs=4 TimeLimit=00:30:00|failed
0|JobId=7 JobName=x JobState=PENDING Reason=PartitionTimeLimit Partition=main NumCPUs=4 TimeLimit=00:30:00|failed
0|JobId=7 JobName=x JobState=RUNNING Reason=None Dependency=(null)|running
0|JobId=7 JobName=x JobState=COMPLETING Reason=None|running
0|JobId=7 JobName=x JobState=REQUEUED Reason=None|running
0|JobId=7 JobName=x JobState=COMPLETED Reason=None ExitCode=0:0|success
0|JobId=7 JobName=x JobState=FAILED Reason=NonZeroExitCode ExitCode=1:0|failed
0|JobId=7 JobName=x JobState=CANCELLED Reason=None ExitCode=0:15|failed
0|JobId=7 JobName=x JobState=TIMEOUT Reason=TimeLimit|failed
0|JobId=7 JobName=x JobState=NODE_FAIL Reason=NodeDown|failed
0|JobId=7 JobName=x JobState=OUT_OF_MEMORY Reason=OutOfMemory|failed
0|JobId=7 JobName=JobState=COMPLETED JobState=RUNNING Reason=None|running
1|slurm_load_jobs error: Invalid job id specified|failed
1|slurm_load_jobs error: Socket timed out on send/recv operation|running
1|slurm_load_jobs error: Unable to contact slurm controller (connect failure)|running
END
[ "$failures" -eq 0 ] || exit 1
echo "job-status.sh: every scontrol answer maps to running, success or failed"
