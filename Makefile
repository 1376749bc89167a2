# Front door. The steps live in scripts/.
#   make build   install what is missing, build build/x64 and build/x86, register both DLLs
#   make test    build, then ctest (x64, x86) and the client tests; stops the wineserver
#   make demo    build, then run every examples/*.vbs
#   make bench   build, then run the benchmarks of both architectures
#   make heapcheck  build, then every C++ suite again with the platform's heap checking on
#   make clean   stop the wineserver, remove build/ (the Wine prefix too)
.PHONY: all build test demo bench heapcheck clean
all: build

build:
	scripts/build

test:
	scripts/test-all

demo: build
	scripts/demo

bench: build
	scripts/bench

heapcheck: build
	scripts/heapcheck

clean:
	scripts/wine-stop
	rm -rf build
