# Front door. The steps live in scripts/.
#   make build   install what is missing, build build/x64 and build/x86, register both DLLs
#   make test    build, then ctest (x64, x86) and the client tests; stops the wineserver
#   make demo    build, then run every examples/*.vbs
#   make clean   stop the wineserver, remove build/ (the Wine prefix too)
.PHONY: all build test demo clean
all: build

build:
	scripts/build

test:
	scripts/test-all

demo: build
	scripts/demo

clean:
	scripts/wine-stop
	rm -rf build
