# The Wine prefixes that scripts/test-all and scripts/check run their lanes in (sourced; run
# from the project's root). Each takes the prefixes' paths:
#   prefixes_make P...      makes each prefix (on first use, about ten seconds), side by side
#   prefixes_register P...  registers the built DLLs in each, side by side; fails when any fails
#   prefixes_stop P...      ends each prefix's wineserver and display
prefixes_make() {
  local p
  for p in "$@"; do
    WINEPREFIX=$p scripts/wine 'C:\windows\system32\cmd.exe' /c exit &
  done
  wait
}
prefixes_register() {
  local p pid rc=0 pids=()
  for p in "$@"; do
    WINEPREFIX=$p scripts/register &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
  return $rc
}
prefixes_stop() {
  local p
  for p in "$@"; do WINEPREFIX=$p scripts/wine-stop; done
}
