#!/usr/bin/env bash
# Unpacks the package that scripts/dist built and checks its listing: what scripts/dist --list
# names and nothing else, among them both DLLs and type libraries for the right machine, the
# manifests the build wrote, the header, the reference, the term language, the user's guide,
# the examples (each with its expected output, none including the library's sources), the
# README with the compile line of a C++ client; every binary equal to the build's. Prints the problems and exits 1, or prints
# one line of what it checked.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
version=$(scripts/version) || exit 1
zip=build/dist/Korvel10-$version.zip
[ -f "$zip" ] || { echo "dist_listing: $zip is missing (scripts/dist builds it)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 -m zipfile -e "$zip" "$out" || { echo "dist_listing: $zip does not unpack"; exit 1; }

problems=()
# The files every package holds, and each file the listing names (scripts/dist --list), nothing else.
want=(x64/Korvel10.dll x64/Korvel10.tlb x86/Korvel10.dll x86/Korvel10.tlb include/korvel10.h docs/reference.md
  docs/terms.md README.txt docs/guide.md examples/guide/first.vbs examples/guide/first.js examples/guide/first_cpp.cpp
  examples/common/com_client.h examples/doc_roundtrip/doc_roundtrip.cpp examples/chart_png/chart_png.cpp)
for arch in x64 x86; do
  for m in "build/$arch"/*.manifest; do [ -f "$m" ] && want+=("$arch/$(basename "$m")"); done
done
mapfile -t listed < <(scripts/dist --list | cut -f2)
declare -A in_listing=()
for f in "${listed[@]}"; do in_listing[$f]=1; done
for f in "${want[@]}" "${listed[@]}"; do [ -s "$out/$f" ] || problems+=("$f is missing or empty"); done
while read -r f; do
  [ -n "${in_listing[$f]:-}" ] || problems+=("$f is in the package but not in its listing")
done < <(cd "$out" && find . -type f | sed 's|^\./||')
# Every example has its expected output beside it.
for f in "${listed[@]}"; do
  case "$f" in
    examples/*.vbs | examples/*.js | examples/*.cpp)
      base=${f%.*}
      [[ $f = *.cpp ]] && ! grep -q '^int main' "$out/$f" && continue  # a helper's source
      [ -f "$out/$base.out" ] || [ -f "$out/$base.en.out" ] ||
        problems+=("$f has no expected output ($base.out)")
      ;;
  esac
done
# The shipped examples are clients of the public header only.
grep -lE '#include "(com|frame|library|util|expr|chart|data|msg|forms|input|about)/' -r "$out/examples" >/dev/null &&
  problems+=("an example includes the library's own sources")

# The machine a PE file is built for: 8664 (x64) or 014c (x86).
machine() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); o=struct.unpack_from("<I",d,0x3c)[0]; print("%04x" % struct.unpack_from("<H",d,o+4)[0]) if d[:2]==b"MZ" and d[o:o+4]==b"PE\0\0" else print("none")' "$1"; }
declare -A expect=([x64]=8664 [x86]=014c)
for arch in x64 x86; do
  dll=$out/$arch/Korvel10.dll tlb=$out/$arch/Korvel10.tlb
  [ -f "$dll" ] && [ "$(machine "$dll")" != "${expect[$arch]}" ] && problems+=("$arch/Korvel10.dll is not an $arch DLL")
  [ -f "$dll" ] && ! cmp -s "$dll" "build/$arch/Korvel10.dll" && problems+=("$arch/Korvel10.dll differs from build/$arch")
  [ -f "$tlb" ] && [ "$(head -c 4 "$tlb")" != MSFT ] && problems+=("$arch/Korvel10.tlb is no type library")
  [ -f "$tlb" ] && ! cmp -s "$tlb" "build/$arch/Korvel10.tlb" && problems+=("$arch/Korvel10.tlb differs from build/$arch")
done
grep -q "^#define KORVEL10_VERSION \"$version\"" "$out/include/korvel10.h" 2>/dev/null ||
  problems+=("include/korvel10.h does not name version $version")
grep -q '^# Korvel10 API reference' "$out/docs/reference.md" 2>/dev/null || problems+=("docs/reference.md is no reference")
grep -q 'regsvr32 /n /i:user' "$out/README.txt" 2>/dev/null || problems+=("README.txt does not tell per-user registration")
grep -q 'x86_64-w64-mingw32-g++ .*-I include .*first_cpp.cpp' "$out/README.txt" 2>/dev/null ||
  problems+=("README.txt does not give the compile line of a C++ client")
grep -q '^# Korvel10 user.s guide' "$out/docs/guide.md" 2>/dev/null || problems+=("docs/guide.md is no user's guide")

if [ ${#problems[@]} -gt 0 ]; then
  printf 'dist_listing: %s\n' "${problems[@]}"
  exit 1
fi
echo "Korvel10-$version.zip holds $(find "$out" -type f | wc -l) files as listed: both DLLs and type libraries, their manifests, the header, reference, terms, guide and README, the examples with their expected outputs"
