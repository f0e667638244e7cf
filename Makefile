# make run  : install what is missing, build, start Sk.exe under wine beside the development
#             login and game servers (ARGS=-authsrv=HOST:PORT points it elsewhere instead)
# make test : install what is missing, build both targets, run every test under wine
#             (the log, ending with the ten slowest tests, is left in build/x86_64/test.log)
# make bench: build and run the benchmarks (x86_64, under wine); ends with the goals met and short

BUILD64 ?= build/x86_64
BUILD32 ?= build/i686
JOBS    ?= $(shell nproc)
CMAKE_ARGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The development configuration of the x86_64 build that `make run` and
# `make test` use: Sk.exe pins the stand-in portal library (tests/support/portal),
# which logs in the test account with any password. The i686 product, like a
# plain cmake configure, pins no stand-in (a release sets SK_PORTAL_SHA256).
DEV_PORTAL_STANDIN ?= ON

.PHONY: deps build build64 build32 test run bench clean

deps:
	@bash tools/install-deps.sh

$(BUILD64)/build.ninja:
	cmake -S . -B $(BUILD64) $(CMAKE_ARGS) -DCMAKE_TOOLCHAIN_FILE=tools/cmake/mingw-x86_64.cmake \
	      -DSK_DEV_PORTAL_STANDIN=$(DEV_PORTAL_STANDIN)

$(BUILD32)/build.ninja:
	cmake -S . -B $(BUILD32) $(CMAKE_ARGS) -DCMAKE_TOOLCHAIN_FILE=tools/cmake/mingw-i686.cmake -DSK_BUILD_TESTS=OFF -DSK_BUILD_BENCH=OFF \
	      -DSK_DEV_PORTAL_STANDIN=OFF

# A build folder configured before the setting existed (or with another
# value) is configured again with it.
build64: $(BUILD64)/build.ninja
	@grep -qx 'SK_DEV_PORTAL_STANDIN:BOOL=$(DEV_PORTAL_STANDIN)' $(BUILD64)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD64) -DSK_DEV_PORTAL_STANDIN=$(DEV_PORTAL_STANDIN)
	cmake --build $(BUILD64) -j $(JOBS)

build32: $(BUILD32)/build.ninja
	cmake --build $(BUILD32) -j $(JOBS)

build: deps build64 build32

test: build
	bash tools/test-env.sh $(BUILD64) bash tools/run-tests.sh $(BUILD64) $(JOBS)

run: deps build64
	bash tools/test-env.sh $(BUILD64) bash tools/dev-run.sh $(BUILD64) $(ARGS)

bench: deps $(BUILD64)/build.ninja
	bash tools/build-squish.sh $(BUILD64)
	bash tools/build-mpg123-ref.sh $(BUILD64)
	bash tools/build-libxml2-ref.sh $(BUILD64)
	bash tools/build-libdeflate-ref.sh $(BUILD64)
	bash tools/build-pcre2-ref.sh $(BUILD64)
	bash tools/build-box2d.sh $(BUILD64)
	bash tools/build-clipper.sh $(BUILD64)
	bash tools/build-bullet.sh $(BUILD64)
	-bash tools/build-sdl2-ref.sh $(BUILD64)
	bash tools/build-mikmod-ref.sh $(BUILD64)
	bash tools/build-samplerate-ref.sh $(BUILD64)
	bash tools/build-sox-ref.sh $(BUILD64)
	bash tools/build-fftw-ref.sh $(BUILD64)
	bash tools/build-meshopt-ref.sh $(BUILD64)
	cmake -S . -B $(BUILD64)
	cmake --build $(BUILD64) -j $(JOBS) --target all mp3_bench_streams
	bash tools/test-env.sh $(BUILD64) bash tools/run-bench.sh $(BUILD64)/bench

clean:
	rm -rf build
