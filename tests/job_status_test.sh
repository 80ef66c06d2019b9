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

# The stand-in prints $ANSWER and exits with $STATUS.
cat >"$work/scontrol" <<'END'
#!/bin/sh
printf '%s\n' "$ANSWER"
exit "$STATUS"
END
chmod +x "$work/scontrol"

failures=0
while IFS='|' read -r exit_status answer expected; do
  got=$(PATH="$work:$PATH" ANSWER=$answer STATUS=$exit_status "$status_script" 7)
  if [ "$got" != "$expected" ]; then
    echo "FAIL: scontrol exits $exit_status with '$answer': '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'END'
0|JobId=7 JobName=hcapair-judge_chunk-3 UserId=root(0) JobState=PENDING Reason=Priority|running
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
