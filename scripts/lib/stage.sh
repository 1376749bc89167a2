# Stages of the front door (sourced by scripts/build, scripts/test-all, scripts/dist): one line
# per stage on the terminal, the stage's whole output in a log file under build/logs/, and on a
# failure the log's last lines, so that CI shows what went wrong. VERBOSE=1 shows everything.
#   stage NAME LOG COMMAND [ARGS]   prints "=== NAME", runs COMMAND, then "    ok" or the failure
stage_logs=${stage_logs:-build/logs}
stage() {
  local name=$1 log=$2 rc start
  shift 2
  mkdir -p "$(dirname "$log")"
  echo "=== $name"
  start=$SECONDS
  # Run so that a failure is reported here, also in callers under set -e.
  rc=0
  if [ "${VERBOSE:-}" = 1 ]; then
    { "$@" 2>&1 || echo "stage-exit-status $?"; } | tee "$log"
    rc=$(sed -n 's/^stage-exit-status //p' "$log" | tail -n 1)
    rc=${rc:-0}
  else
    "$@" >"$log" 2>&1 || rc=$?
  fi
  if [ $rc -eq 0 ]; then
    echo "    ok ($((SECONDS - start)) s; log: $log)"
  else
    echo "    FAILED (exit status $rc); the last ${STAGE_TAIL:-60} lines of $log:"
    tail -n "${STAGE_TAIL:-60}" "$log" | sed 's/^/    | /'
  fi
  return $rc
}
