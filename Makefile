# Entry points: `make play` builds and starts the game, `make test` builds and runs every test,
# `make bench` runs the benchmarks into build/bench.json. Each installs the Debian packages it lacks.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

BUILD_DEPS := cmake g++ make pkg-config ccache nlohmann-json3-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
TEST_DEPS := googletest libgtest-dev libgmock-dev xvfb xdotool
BENCH_DEPS := libbenchmark-dev libbox2d-dev libboost-graph-dev

.PHONY: deps play build test test-sanitize test-replays fuzz soak bench clean android-check

deps:
	@tools/install-deps.sh $(BUILD_DEPS) $(TEST_DEPS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

play: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target zorv
	$(BUILD)/app/zorv $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, except the window tests that play
# a whole level in real time (label "level"): a sanitizer build's window runs far below its frame rate, and
# those levels run in `make test` and, headless, in the suite's own level tests.
test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DZORV_WERROR=ON -DZORV_SANITIZE=ON
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS) -LE level

# The pinned replays with a Release zorv: the suite checks the same table in its own build type, so the
# hashes agree across Release, RelWithDebInfo and the sanitizer build.
test-replays: deps
	cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release -DZORV_BUILD_TESTS=OFF
	cmake --build $(BUILD)-release -j$(JOBS) --target zorv
	tools/check_replays.sh $(BUILD)-release/app/zorv

# libFuzzer harnesses under ASan + UBSan (clang), each run FUZZ_SECONDS, seeded from data/ and
# tests/fuzz/corpus/. On demand, not in CI.
FUZZ_SECONDS ?= 600
FUZZ_PARALLEL ?= 1
fuzz:
	@tools/install-deps.sh $(BUILD_DEPS) clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_SANITIZE=ON \
		-DZORV_FUZZ=ON -DZORV_BUILD_TESTS=OFF
	cmake --build $(BUILD)-fuzz -j$(JOBS) --target zorv_fuzzers
	FUZZ_PARALLEL=$(FUZZ_PARALLEL) tools/run_fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# 100 headless levels with the do-nothing player under ASan + UBSan; fails on any report, leak or exit.
SOAK_MATCHES ?= 100
soak: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DZORV_WERROR=ON -DZORV_SANITIZE=ON
	cmake --build $(BUILD)-sanitize -j$(JOBS) --target zorv
	tools/soak.sh $(BUILD)-sanitize/app/zorv $(SOAK_MATCHES) $(JOBS)

bench:
	@tools/install-deps.sh $(BUILD_DEPS) $(BENCH_DEPS)
	cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release -DZORV_BUILD_TESTS=OFF -DZORV_BUILD_BENCH=ON
	cmake --build $(BUILD)-release -j$(JOBS) --target zorv_bench
	mkdir -p $(BUILD)
	$(BUILD)-release/bench/zorv_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json $(ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-release $(BUILD)-fuzz $(BUILD)-soak

# The phone build's configuration on this machine's toolchain: the game as the shared library main with
# SDL_main exported and every symbol resolved. No Android SDK is needed (see docs/android.md).
android-check: deps
	cmake -S . -B $(BUILD)-android -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=ON -DZORV_ANDROID=ON \
		-DZORV_BUILD_TESTS=OFF
	cmake --build $(BUILD)-android -j$(JOBS) --target main
	nm -D --defined-only $(BUILD)-android/android/app/jni/src/libmain.so | grep -qw SDL_main
	@echo "android-check: libmain.so exports SDL_main"
