# Stages of the front door (sourced by scripts/build, scripts/test-all, scripts/dist): one line
# per stage on the terminal, the stage's whole output in a log file under build/logs/, and on a
# failure the log's last lines, so that CI shows what went wrong. VERBOSE=1 shows everything.
#   stage [--id ID] NAME LOG COMMAND [ARGS]   prints "=== NAME", runs COMMAND, then "    ok" or
#                                             the failure; while it runs, the newest progress
#                                             line of its log ("    ... "), at most one every
#                                             PROGRESS_SECONDS (default 10)
# ID is the stage's key (default: NAME itself), so that a caller looks a stage up by a short id
# that stays when its label changes. With STAGE_RESULTS set to a folder, every stage's result is
# also written there as data: ID.result holds "EXIT-STATUS SECONDS". The command sees its id in
# STAGE_ID, for results of its own (STAGE_RESULTS/STAGE_ID.xml, say).
stage_logs=${stage_logs:-build/logs}
declare -A stage_secs=() stage_rc=()
stage_order=() stage_bg=()
stage_record() { # ID RC SECS
  stage_secs[$1]=$3 stage_rc[$1]=$2
  stage_order+=("$1")
}
# ID.result under STAGE_RESULTS, written where a stage ends so that other stages see it at once.
stage_write_result() { # ID RC SECS
  [ -z "${STAGE_RESULTS:-}" ] || echo "$2 $3" >"$STAGE_RESULTS/$1.result"
}
stage() {
  local id="" name log rc start
  if [ "$1" = --id ]; then id=$2; shift 2; fi
  name=$1 log=$2 id=${id:-$1}
  shift 2
  mkdir -p "$(dirname "$log")"
  echo "=== $name"
  start=$SECONDS
  # Run so that a failure is reported here, also in callers under set -e.
  rc=0
  if [ "${VERBOSE:-}" = 1 ]; then
    { STAGE_ID=$id "$@" 2>&1 || echo "stage-exit-status $?"; } | tee "$log"
    rc=$(sed -n 's/^stage-exit-status //p' "$log" | tail -n 1)
    rc=${rc:-0}
  else
    STAGE_ID=$id "$@" >"$log" 2>&1 </dev/null &
    local pid=$! last="" line
    # A long stage shows that it is alive: the newest progress line of its log ("    ... "), at
    # most one every PROGRESS_SECONDS.
    while ! stage_sleep_on "$pid"; do
      line=$(grep -E '^    \.\.\. ' "$log" 2>/dev/null | tail -n 1 || true)
      [ -n "$line" ] && [ "$line" != "$last" ] && echo "$line"
      last=$line
    done
    wait "$pid" || rc=$?
  fi
  stage_record "$id" "$rc" $((SECONDS - start))
  stage_write_result "$id" "$rc" $((SECONDS - start))
  if [ $rc -eq 0 ]; then
    echo "    ok ($((SECONDS - start)) s; log: $log)"
  else
    echo "    FAILED (exit status $rc); the last ${STAGE_TAIL:-60} lines of $log:"
    tail -n "${STAGE_TAIL:-60}" "$log" | sed 's/^/    | /'
  fi
  return $rc
}

# Stages side by side:
#   stage_start [--id ID] NAME LOG COMMAND [ARGS]   starts COMMAND in the background ("=== NAME
#                                                   (started)")
#   stage_wait                           waits for every started stage and reports each, in the
#                                        order they were started; fails when any failed
# Every stage's seconds and exit status are kept (stage_secs[ID], stage_rc[ID]; the ids in
# stage_order): stage_seconds ID prints the seconds.
stage_start() {
  local id="" name log
  if [ "$1" = --id ]; then id=$2; shift 2; fi
  name=$1 log=$2 id=${id:-$1}
  shift 2
  mkdir -p "$(dirname "$log")"
  rm -f "$log.status"
  # Interrupted, the stages in the background (and what they started) end too.
  trap 'trap - INT TERM; kill 0 2>/dev/null' INT TERM
  echo "=== $name (started)"
  (
    start=$SECONDS
    rc=0
    export STAGE_ID=$id
    "$@" >"$log" 2>&1 </dev/null || rc=$?
    echo "$rc $((SECONDS - start))" >"$log.status"
    stage_write_result "$id" "$rc" $((SECONDS - start))
    exit $rc
  ) &
  stage_bg+=("$!|$id|$name|$log")
}
# Whether process PID still runs (an ended one not yet waited for does not).
stage_alive() { # PID
  kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != Z ]
}
# True once process PID has ended, else after SECONDS (default PROGRESS_SECONDS, else 10).
stage_sleep_on() { # PID [SECONDS]
  local i
  for ((i = 0; i < ${2:-${PROGRESS_SECONDS:-10}}; i++)); do
    stage_alive "$1" || return 0
    sleep 1
  done
  ! stage_alive "$1"
}
stage_wait() {
  local entry pid id name log rc secs any=0 start=$SECONDS next running
  # While they run, a line every STAGE_WAIT_SECONDS (default 30) names those still running.
  next=$((SECONDS + ${STAGE_WAIT_SECONDS:-30}))
  while :; do
    running=()
    for entry in "${stage_bg[@]}"; do
      IFS='|' read -r pid id name log <<<"$entry"
      stage_alive "$pid" && running+=("$id")
    done
    [ ${#running[@]} -gt 0 ] || break
    if [ $SECONDS -ge $next ]; then
      echo "    ... $((SECONDS - start)) s: $((${#stage_bg[@]} - ${#running[@]})) of ${#stage_bg[@]} done, running ${running[*]}"
      next=$((SECONDS + ${STAGE_WAIT_SECONDS:-30}))
    fi
    sleep 1
  done
  for entry in "${stage_bg[@]}"; do
    IFS='|' read -r pid id name log <<<"$entry"
    rc=0 secs=0
    wait "$pid" || rc=$?
    [ -f "$log.status" ] && read -r rc secs <"$log.status" && rm -f "$log.status"
    stage_record "$id" "$rc" "$secs"
    [ "${VERBOSE:-}" = 1 ] && sed 's/^/    | /' "$log"
    if [ "$rc" -eq 0 ]; then
      echo "=== $name: ok ($secs s; log: $log)"
    else
      echo "=== $name: FAILED (exit status $rc, $secs s); the last ${STAGE_TAIL:-60} lines of $log:"
      tail -n "${STAGE_TAIL:-60}" "$log" | sed 's/^/    | /'
      any=1
    fi
  done
  stage_bg=()
  return $any
}
stage_seconds() { echo "${stage_secs[$1]:-?}"; }
