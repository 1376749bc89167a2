#!/usr/bin/env bash
# Takes the package as a Windows user does, from the unpacked zip alone, in a fresh Wine prefix
# of its own (build/wineprefix-package, made anew each run):
#   - the shipped docs stand alone: README.txt, docs/guide.md and the examples name nothing of
#     the project's tree (scripts/, build/, make targets, scripts/run-client);
#   - registers both DLLs with the README's regsvr32 lines (each with the regsvr32 of its
#     bitness) and finds the application object's CLSID key in the registry view of each;
#   - builds every shipped C++ example with the README's MinGW-w64 lines, for x64 and x86, and
#     finds that no program with a main is left without a line for each architecture;
#   - runs every shipped script in the 64-bit and in the 32-bit script host and every built
#     program, in English (and the scripts with a NAME.de.out in German too), and compares what
#     each prints with its expected output beside it (NAME.en.out or NAME.out, NAME.de.out;
#     line ends and blanks at line ends aside); a line
#     "check: status=N timeout=S" among an example's first ten lines expects exit status N and
#     ends it after S seconds;
#   - unregisters both DLLs (regsvr32 /u) and finds no CLSID key of the library left, machine
#     or user, in either registry view.
# Prints a line per check and "package from the zip: P passed, F failed" last; exit status 1
# when one failed. Needs make build (scripts/dist makes the zip in build/package-check/).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
unset LANGUAGE
work=$root/build/package-check
export WINEPREFIX=$root/build/wineprefix-package
wine=$root/scripts/wine

passed=0 failed=0
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
finish() {
  WINEPREFIX=$WINEPREFIX "$root/scripts/wine-stop" >/dev/null 2>&1
  echo "package from the zip: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# The package, unpacked.
rm -rf "$work"
mkdir -p "$work"
scripts/dist --out "$work" >"$work/dist.log" 2>&1 || { fail "scripts/dist: $(tail -n 1 "$work/dist.log")"; finish; }
zip=$(ls "$work"/Korvel10-*.zip)
pkg=$work/unpacked
python3 -m zipfile -e "$zip" "$pkg" || { fail "$zip does not unpack"; finish; }
rm -rf "$work"/Korvel10-*/  # the staging folder: only the zip's content is used from here on
cd "$pkg"
readme=$(tr -d '\r' <README.txt)

# The shipped docs speak of the package only.
if leaks=$(grep -nE 'scripts/|build/|`make |make (build|demo|test|dist)|run-client|RUN_CLIENT' -r README.txt docs/guide.md examples); then
  fail "the shipped docs name the project's tree:"
  sed 's/^/  /' <<<"$leaks" | head -n 20
else
  pass "README.txt, docs/guide.md and the examples name nothing of the project's tree"
fi

# A fresh prefix of its own.
WINEPREFIX=$WINEPREFIX "$root/scripts/wine-stop" >/dev/null 2>&1
rm -rf "$WINEPREFIX" "$WINEPREFIX".*
"$wine" 'C:\windows\system32\cmd.exe' /c exit >/dev/null 2>&1

# regsvr32 as the README's lines give it ("C:\Windows\System32\regsvr32 x64\Korvel10.dll"), with
# its .exe (see the README's notes on Wine) and /s (no message box).
mapfile -t registrations < <(sed -n 's/^    \(C:\\Windows\\\(System32\|SysWOW64\)\\regsvr32\) \(x64\|x86\)\\Korvel10\.dll$/\1.exe \3/p' <<<"$readme")
regsvr() { # OPTION...: every README line once, with the options
  local line exe arch loader rc=0
  for line in "${registrations[@]}"; do
    read -r exe arch <<<"$line"
    loader=(); [[ $exe = *SysWOW64* ]] && loader=(--x86)
    "$wine" "${loader[@]}" "$exe" /s "$@" "$arch\\Korvel10.dll" || { echo "  $exe $* $arch\\Korvel10.dll: exit status $?"; rc=1; }
  done
  return $rc
}
[ ${#registrations[@]} -eq 2 ] || fail "README.txt gives ${#registrations[@]} regsvr32 lines, not one per architecture"
if regsvr; then pass "registered both DLLs with the README's lines"; else fail "registration failed"; fi

# The library's CLSIDs, from the shipped header.
mapfile -t clsids < <(python3 - include/korvel10.h <<'PY'
import re, sys
for m in re.finditer(r"DEFINE_GUID\(CLSID_\w+, 0x(\w+), 0x(\w+), 0x(\w+), " + ", ".join([r"0x(\w\w)"] * 8) + r"\)", open(sys.argv[1]).read()):
    g = m.groups()
    print("{%s-%s-%s-%s-%s}" % (g[0].zfill(8), g[1].zfill(4), g[2].zfill(4), "".join(g[3:5]), "".join(g[5:])))
PY
)
# The library's CLSID keys found in one registry view: BITS 64 or 32, the machine's and the user's.
keys_left() { # BITS
  local reg loader=() hive out found=""
  if [ "$1" = 64 ]; then reg='C:\windows\system32\reg.exe'; else reg='C:\windows\syswow64\reg.exe' loader=(--x86); fi
  for hive in HKLM HKCU; do
    out=$work/$hive-$1.reg
    rm -f "$out"
    "$wine" "${loader[@]}" "$reg" export "$hive\\Software\\Classes\\CLSID" "Z:${out//\//\\}" /y >/dev/null 2>&1 || continue
    # The key lines of the export end in \CLSID\{GUID}] (their subkeys' lines in \NAME]).
    found+=$(iconv -f UTF-16 -t UTF-8 "$out" | grep -oiF -f <(printf '\\CLSID\\%s]\n' "${clsids[@]}") | sed "s/^/$hive /")
    found+=$'\n'
  done
  grep -v '^$' <<<"$found"
}
global=$(sed -n 's/^DEFINE_GUID(CLSID_Korvel10_Global, 0x\([0-9a-f]*\).*/\1/p' include/korvel10.h)
for bits in 64 32; do
  registered=$(keys_left $bits | grep '^HKLM')
  if grep -qi "{${global:-none}-" <<<"$registered"; then
    pass "$(grep -c . <<<"$registered") of the header's ${#clsids[@]} CLSIDs registered in the $bits-bit view (the creatable classes), Global's among them"
  else
    fail "Korvel10.Global's CLSID is not registered in the $bits-bit view"
  fi
done

# The README's compile lines, run as they are, side by side.
mapfile -t builds < <(grep -E '^    (x86_64|i686)-w64-mingw32-g\+\+ ' <<<"$readme" | sed 's/^    //')
mkdir -p "$work/compile"
i=0
for line in "${builds[@]}"; do
  i=$((i + 1))
  printf '%s\n' "$line" >"$work/compile/$i.cmd"
done
ls "$work"/compile/*.cmd 2>/dev/null | xargs -r -P "${JOBS:-8}" -I{} sh -c 'sh "{}" >"{}.log" 2>&1; echo $? >"{}.rc"'
programs=()
for i in $(seq 1 ${#builds[@]}); do
  line=${builds[$((i - 1))]}
  exe=$(sed -n 's/.* -o \([^ ]*\).*/\1/p' <<<"$line")
  if [ "$(cat "$work/compile/$i.cmd.rc")" = 0 ] && [ -f "$exe" ]; then
    pass "built $exe"
    programs+=("$exe	$(grep -oE 'examples/[^ ]+\.cpp' <<<"$line" | head -n 1)")
  else
    fail "the README's line does not build $exe: $line"
    sed 's/^/  /' "$work/compile/$i.cmd.log" | head -n 20
  fi
done
# Every program among the examples has a line for each architecture.
while read -r src; do
  for compiler in x86_64 i686; do
    grep -qE "^$compiler-w64-mingw32-g\+\+ .* $src( |$)" < <(printf '%s\n' "${builds[@]}") ||
      fail "README.txt has no $compiler line that builds $src"
  done
done < <(grep -lE '^int (w)?main' -r examples --include='*.cpp' | LC_ALL=C sort)

# Runs every example and compares its output with the expected one beside it.
. "$root/scripts/lib/examples.sh"
run_example() { # WHAT SOURCE COMMAND...: the command's output against SOURCE's expected output
  local what=$1 src=$2 expected status limit rc
  shift 2
  expected=$(example_expected "$src" "${lang:-en}")
  [ -n "$expected" ] || { fail "$what: no expected output beside $src"; return; }
  status=$(example_option "$src" status) limit=$(example_option "$src" timeout)
  LANG=${locale:-$LANG} LC_ALL=${locale:-$LC_ALL} timeout -k 5 "${limit:-120}" "$@" >"$work/run.out" 2>"$work/run.err"
  rc=$?
  if [ "$rc" -ne "${status:-0}" ]; then
    fail "$what: exit status $rc, expected ${status:-0}"
    sed 's/^/  stderr: /' "$work/run.err" | tail -n 5
  elif ! diff -u --label "expected ($expected)" --label printed <(example_normal <"$expected") \
    <(iconv -f "${encoding:-UTF-8}" -t UTF-8 "$work/run.out" | example_normal) >"$work/run.diff"; then
    fail "$what: prints other than $expected"
    sed 's/^/  /' "$work/run.diff" | head -n 30
  else
    pass "$what"
  fi
}
mapfile -t scripts < <(find examples -type f \( -name '*.vbs' -o -name '*.js' \) | LC_ALL=C sort)
for src in "${scripts[@]}"; do
  # The script hosts write in the OEM code page (437 in English).
  encoding=CP437 run_example "64-bit host: cscript //nologo $src" "$src" \
    "$wine" 'C:\windows\system32\cscript.exe' //nologo "${src//\//\\}"
  encoding=CP437 run_example "32-bit host: C:\\Windows\\SysWOW64\\cscript //nologo $src" "$src" \
    "$wine" --x86 'C:\windows\syswow64\cscript.exe' //nologo "${src//\//\\}"
done
# Where the text is in the user's language, German too (OEM code page 850).
for src in "${scripts[@]}"; do
  [ -f "${src%.*}.de.out" ] || continue
  lang=de locale=de_DE.UTF-8 encoding=CP850 run_example "64-bit host, German: cscript //nologo $src" "$src" \
    "$wine" 'C:\windows\system32\cscript.exe' //nologo "${src//\//\\}"
  lang=de locale=de_DE.UTF-8 encoding=CP850 run_example "32-bit host, German: C:\\Windows\\SysWOW64\\cscript //nologo $src" "$src" \
    "$wine" --x86 'C:\windows\syswow64\cscript.exe' //nologo "${src//\//\\}"
done
for entry in "${programs[@]}"; do
  IFS=$'\t' read -r exe src <<<"$entry"
  loader=(); [[ $exe = x86/* ]] && loader=(--x86)
  run_example "$exe" "$src" "$wine" "${loader[@]}" "${exe//\//\\}"
done
[ -s chart.png ] && [ "$(head -c 4 chart.png | tail -c 3)" = PNG ] && pass "chart_png wrote chart.png" ||
  fail "chart_png wrote no PNG file chart.png"

# Unregistered, nothing of the library is left in either view.
if regsvr /u; then pass "unregistered both DLLs with the README's lines and /u"; else fail "unregistration failed"; fi
for bits in 64 32; do
  left=$(keys_left $bits)
  if [ -z "$left" ]; then
    pass "no CLSID key of the library left in the $bits-bit view"
  else
    fail "CLSID keys left in the $bits-bit view after unregistering:"
    sed 's/^/  /' <<<"$left" | head -n 10
  fi
done
finish
