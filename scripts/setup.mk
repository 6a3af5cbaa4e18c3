# The set-up's builds as one graph under one make jobserver, so that they run at once and share
# the machine's cores without taking more: scripts/setup.sh runs it as
#   make -f scripts/setup.mk -j<cores> WIN_BUILDS="build-win [build-win64]"
# The native configurations need nothing else; a windows one needs its architecture's libraries,
# whose sources are fetched once for both. With READY=<folder>, each configuration leaves a file
# of its name there once it is built, for the test script to start its tests meanwhile.
WIN_BUILDS ?= build-win
READY ?=
ready = $(if $(READY),@touch $(READY)/$@)
WIN_ARCHS := $(patsubst build-win,i686,$(patsubst build-win64,x86_64,$(WIN_BUILDS)))

.PHONY: all sources libraries-i686 libraries-x86_64 build build-asan build-win build-win64
all: build build-asan $(WIN_BUILDS)

sources:
	@scripts/win-deps.sh --fetch $(WIN_ARCHS)
libraries-i686 libraries-x86_64: sources
	+@scripts/win-deps.sh $(@:libraries-%=%)

# When tests wait for the builds (READY), the windows build, which its libraries hold back and
# whose tests take longest, gets the cores first: the sanitizer build, whose tests are short,
# starts once it is done (the jobserver shares its slots alike among whatever runs, nice or not).
# Without tests all build at once, which ends soonest.
build:
	+@nice -n 10 scripts/build-config.sh build
	$(ready)
build-asan: $(if $(READY),$(firstword $(WIN_BUILDS)))
	+@nice -n 10 scripts/build-config.sh build-asan -DSANITIZE=ON
	$(ready)
build-win: libraries-i686
	+@scripts/build-config.sh build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	$(ready)
build-win64: libraries-x86_64
	+@scripts/build-config.sh build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
	$(ready)
