#!/usr/bin/env bash
# Checks the rule that every test program proves it ran to its end (tests/support/run-suite):
# a suite of the support library's main (values_test) and one with a main of its own
# (version_test) are run by ctest as make test runs them, once as they are (passed) and once
# for each way of dying that K10_SUITE_END_FAULT plays (tests/support/suite_end.h): each must be
# reported failed. ARCH (default x64) picks the build.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
arch=${ARCH:-x64}
programs='^(values_test|version_test)$'
status=0
for fault in "" exit0 crash overflow late; do
  out=$(K10_SUITE_END_FAULT=$fault ctest --test-dir "build/$arch" -R "$programs" --output-on-failure --no-tests=error 2>&1)
  line=$(grep -E '^[0-9]+% tests passed' <<<"$out" | tail -n 1)
  if [ -z "$fault" ]; then want="100% tests passed, 0 tests failed out of 2"; else want="0% tests passed, 2 tests failed out of 2"; fi
  if [ "$line" = "$want" ]; then
    echo "ok   ${fault:-no fault}: $line"
    [ -z "$fault" ] || grep -E 'run-suite: FAILED' <<<"$out" | sed 's/^/       /' | sort -u
  else
    echo "FAIL ${fault:-no fault}: '$line', expected '$want'"
    sed 's/^/    /' <<<"$out"
    status=1
  fi
done
[ $status -eq 0 ] && echo "suite end check: passed" || echo "suite end check: FAILED"
exit $status
