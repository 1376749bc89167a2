#!/usr/bin/env bash
# The installer package's life under this platform's msiexec, in a fresh Wine prefix of its own
# (build/wineprefix-installer), with build/dist/Korvel10-<version>.msi from make dist:
#   install     silent, per machine: every file of the zip under Program Files\Korvel10
#   clients     from the installed folder: first.vbs in the 64-bit and the 32-bit script host,
#               first_cpp.cpp built from there with the shipped header for x64 and x86; then
#               the registry is shown to be what machine-wide registration writes (regsvr32 /u
#               of both installed DLLs removes every key the package wrote, regsvr32 writes
#               them again the same)
#   repair      with the 32-bit DLL, the header and a 32-bit class key gone: msiexec /famus
#               brings them back and the 32-bit client runs again
#   uninstall   silent: no file, no registry key of the library left in either view, and
#               creation gives 429 in both script hosts
#   upgrade     a package of a lower version (built here, with one file more) installed, then
#               this one over it: the older product and its extra file are gone, the keys are
#               the same as after a fresh install; the lower one refuses to install over this
#               one; uninstalled, nothing is left again
# Prints a line per check and "installer: P passed, F failed" last; exit status 1 when one failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
unset LANGUAGE

version=$(scripts/version)
zip=build/dist/Korvel10-$version.zip msi=build/dist/Korvel10-$version.msi
for f in "$zip" "$msi" build/x64/installer/Korvel10.wxi build/x86/installer/Korvel10.wxi; do
  [ -f "$f" ] || { echo "tests/installer_cycle.sh: $f is missing: run make dist first" >&2; exit 1; }
done
work=$root/build/installer-test
export WINEPREFIX=$root/build/wineprefix-installer
scripts/wine-stop
rm -rf "$WINEPREFIX" "$work"
mkdir -p "$work"
trap 'scripts/wine-stop' EXIT

installed="$WINEPREFIX/drive_c/Program Files/Korvel10"
win_installed='C:\Program Files\Korvel10'
winpath() { echo "Z:${1//\//\\}"; }
wine() { scripts/wine "$@"; }
passed=0 failed=0
check() { # DESCRIPTION COMMAND [ARGS]: runs the command, its output in the log
  local what=$1 out
  shift
  if out=$("$@" 2>&1); then
    echo "ok   $what"
    passed=$((passed + 1))
  else
    echo "FAIL $what"
    [ -n "$out" ] && sed 's/^/     | /' <<<"$out"
    failed=$((failed + 1))
  fi
}

msiexec() { wine msiexec "$@" /qn; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }'; }
uninstall_key() { echo "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"; }
# The installed product's version as the uninstall entry shows it (nothing when not installed).
installed_version() {
  wine reg query "$(uninstall_key "$1")" /v DisplayVersion /reg:64 2>/dev/null | tr -d '\r' |
    awk '$1 == "DisplayVersion" { print $3 }'
}
# The library's keys (tests/installer_keys.py), read once the server has written them.
keys() {
  scripts/wine-stop
  python3 tests/installer_keys.py "$WINEPREFIX" build/x64/installer/Korvel10.wxi build/x86/installer/Korvel10.wxi
}
same_keys() { # EXPECTED ACTUAL
  diff -u "$1" "$2" >"$2.diff" && return 0
  head -n 40 "$2.diff"
  return 1
}
# The files under the installed folder against the zip's names.
same_files() {
  diff -u <(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip") \
    <(cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}
expect_output() { # EXPECTED-FILE COMMAND [ARGS]: what the command prints, line ends aside
  local out
  out=$("${@:2}" 2>&1 | tr -d '\r') || { echo "$out"; return 1; }
  diff <(tr -d '\r' <"$1") <(echo "$out")
}
host64='C:\windows\system32\cscript.exe' host32='C:\windows\syswow64\cscript.exe'
first_vbs() { # HOST
  wine ${2:-} "$1" //nologo "$win_installed\\examples\\guide\\first.vbs"
}
first_cpp() { # ARCH: built from the installed folder, as its README says, and run
  local cxx=x86_64-w64-mingw32-g++ opt=()
  [ "$1" = x86 ] && cxx=i686-w64-mingw32-g++ opt=(--x86)
  "$cxx" -std=c++17 -I "$installed/include" "$installed/examples/guide/first_cpp.cpp" -o "$work/first_$1.exe" \
    -static -lole32 -loleaut32 -luuid || return 1
  wine "${opt[@]}" "$work/first_$1.exe"
}
create_vbs=$work/create.vbs
printf 'On Error Resume Next\r\nSet g = CreateObject("Korvel10.Global")\r\nWScript.Echo Err.Number\r\n' >"$create_vbs"
creation_gives_429() {
  local h out
  for h in "$host64" "$host32"; do
    out=$(wine "$h" //nologo "$(winpath "$create_vbs")" | tr -d '\r')
    [ "$out" = 429 ] || { echo "$h: CreateObject gave $out, not 429"; return 1; }
  done
}
nothing_left() { # after an uninstall: files, keys, the product's entry
  local left
  left=$(find "$WINEPREFIX/drive_c" -iname 'korvel10*' -not -path "$WINEPREFIX/drive_c/windows/Installer/*" 2>/dev/null)
  [ -z "$left" ] || { echo "files left: $left"; return 1; }
  [ -z "$(installed_version "$1")" ] || { echo "the product's uninstall entry is left"; return 1; }
  keys >"$work/left.keys"
  [ ! -s "$work/left.keys" ] || { echo "keys left:"; head -n 20 "$work/left.keys"; return 1; }
}
regsvr() { # /u or nothing: both installed DLLs
  wine 'C:\windows\system32\regsvr32.exe' /s $1 "$win_installed\\x64\\Korvel10.dll" &&
    wine --x86 'C:\windows\syswow64\regsvr32.exe' /s $1 "$win_installed\\x86\\Korvel10.dll"
}
registration_matches() {
  regsvr /u || { echo "regsvr32 /u failed"; return 1; }
  keys | grep -v '^other ' >"$work/unregistered.keys"
  [ ! -s "$work/unregistered.keys" ] || { echo "keys that unregistration leaves:"; head -n 20 "$work/unregistered.keys"; return 1; }
  regsvr "" || { echo "regsvr32 failed"; return 1; }
  keys | grep -v '^other ' >"$work/registered.keys"
  grep -v '^other ' "$work/installed.keys" >"$work/installed-library.keys"
  same_keys "$work/installed-library.keys" "$work/registered.keys"
}
# This platform's msiexec cannot repair by the package's path (it takes the path for a product
# code and fails with 1605, exit status 69) nor by product code (not implemented): then the
# repair runs as what /famus stands for, the package reinstalled with REINSTALL=ALL.
repair() {
  msiexec /famus "$(winpath "$root/$msi")" && return 0
  echo "msiexec /famus exited $?: repaired with REINSTALL=ALL REINSTALLMODE=amus" >"$work/repair.note"
  msiexec /i "$(winpath "$root/$msi")" REINSTALL=ALL REINSTALLMODE=amus
}
global_clsid=$(grep -o 'CLSID\\{[0-9A-F-]*}' build/x86/installer/Korvel10.wxi | head -n 1)
break_install() {
  rm -f "$installed/x86/Korvel10.dll" "$installed/include/korvel10.h"
  wine reg delete "HKCR\\$global_clsid" /f /reg:32 >/dev/null
}

code=$(product_code "$msi")
wine 'C:\windows\system32\cmd.exe' /c exit

echo "== install"
check "silent install of $msi in a fresh prefix" msiexec /i "$(winpath "$root/$msi")"
check "the installed version is $version" test "$(installed_version "$code")" = "$version"
check "every file of the zip is installed, and nothing else" same_files
keys >"$work/installed.keys"
check "the library's keys are there, machine-wide" grep -q 'clsid\\' "$work/installed.keys"

echo "== clients from the installed folder"
check "first.vbs, 64-bit script host" expect_output examples/guide/first.out first_vbs "$host64"
check "first.vbs, 32-bit script host" expect_output examples/guide/first.out first_vbs "$host32" --x86
for arch in x64 x86; do
  check "first_cpp.cpp built from the installed folder, $arch" expect_output examples/guide/first_cpp.out first_cpp $arch
done
check "the keys are what registration writes (regsvr32 /u removes them all, regsvr32 writes them again)" \
  registration_matches

echo "== repair"
break_install
check "repair" repair
[ -f "$work/repair.note" ] && echo "     note: $(cat "$work/repair.note")"
check "the removed files are back" test -f "$installed/x86/Korvel10.dll" -a -f "$installed/include/korvel10.h"
check "first.vbs, 32-bit script host, after the repair" expect_output examples/guide/first.out first_vbs "$host32" --x86
keys >"$work/repaired.keys"
check "the keys are as installed" same_keys "$work/installed.keys" "$work/repaired.keys"

echo "== uninstall"
check "silent uninstall" msiexec /x "$(winpath "$root/$msi")"
check "no file, no key of the library and no product entry left" nothing_left "$code"
check "creation gives 429 in both script hosts" creation_gives_429

echo "== upgrade"
old_version=0.0.1 old_zip=$work/Korvel10-0.0.1.zip old_msi=$work/Korvel10-0.0.1.msi
cp "$zip" "$old_zip"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "a").writestr("docs/obsolete.txt", "only in 0.0.1\r\n")' "$old_zip"
check "a package of version $old_version builds" scripts/installer "$old_zip" "$old_version" "$old_msi"
old_code=$(product_code "$old_msi")
check "the two versions' product codes differ" test -n "$old_code" -a "$old_code" != "$code"
check "silent install of version $old_version" msiexec /i "$(winpath "$old_msi")"
check "version $old_version is installed, with its extra file" \
  test "$(installed_version "$old_code")" = "$old_version" -a -f "$installed/docs/obsolete.txt"
check "silent install of version $version over it" msiexec /i "$(winpath "$root/$msi")"
check "version $version is installed and version $old_version is not" \
  test "$(installed_version "$code")" = "$version" -a -z "$(installed_version "$old_code")"
check "every file of the zip is installed, and the older version's extra file is gone" same_files
keys >"$work/upgraded.keys"
check "the keys are as after a fresh install" same_keys "$work/installed.keys" "$work/upgraded.keys"
check "first.vbs, 64-bit script host, after the upgrade" expect_output examples/guide/first.out first_vbs "$host64"
check "first.vbs, 32-bit script host, after the upgrade" expect_output examples/guide/first.out first_vbs "$host32" --x86
check "version $old_version refuses to install over version $version" bash -c '! "$@"' _ \
  scripts/wine msiexec /i "$(winpath "$old_msi")" /qn
check "version $version is still installed" test "$(installed_version "$code")" = "$version"
check "silent uninstall after the upgrade" msiexec /x "$(winpath "$root/$msi")"
check "no file, no key of the library and no product entry left" nothing_left "$code"

echo "installer: $passed passed, $failed failed ($(du -k "$msi" | cut -f1) KB package)"
[ "$failed" -eq 0 ]
