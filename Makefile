# Front door. The steps live in scripts/; each prints a line per stage, the full output of a
# stage goes to build/logs/ (VERBOSE=1 shows it all).
#   make build      install what is missing, build build/x64 and build/x86, register both DLLs
#   make test       build, then ctest (x64, x86), the client tests and the package check
#   make check      the quick tier: x64 only, the programs that show no window, the x64 English clients
#   make demo       build, then run the examples (scripts, the C++ clients)
#   make dist       build, then build/dist/Korvel10-<version>.zip and .msi for Windows users
#   make reference  write docs/reference.md again from the member tables
#   make bench      build, then run the benchmarks of both architectures
#   make heapcheck  build, then every C++ suite again with the platform's heap checking on
#   make clean      stop the wineserver, remove build/ (the Wine prefix too)
#   make native     the platform-free cores built natively with sanitizers: suites, corpus replay
#   make fuzz       libFuzzer on those cores, FUZZ_SECONDS (default 180) per target, corpus merged
#   make coverage   build, then a --coverage build of both architectures through ctest and the
#                   client tests; summary and annotated listing in build/coverage/
.PHONY: all build test check demo dist reference bench heapcheck clean native fuzz coverage
all: build

build:
	@scripts/build

test:
	@scripts/test-all

check:
	@scripts/check

demo: build
	@scripts/demo

dist: build
	@scripts/dist

reference:
	@scripts/reference

bench: build
	@scripts/bench

heapcheck: build
	@scripts/heapcheck

clean:
	for p in build/wineprefix build/wineprefix-*; do [ -d "$$p" ] && WINEPREFIX=$$p scripts/wine-stop; done; true
	rm -rf build

native:
	@scripts/setup
	@scripts/native

fuzz:
	@scripts/setup
	@scripts/fuzz

coverage: build
	@scripts/coverage
