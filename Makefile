# The two commands a newcomer needs: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
# Sibling builds whose tests join `make test` (the main build's ctest includes them).
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
# Seconds each fuzz target runs in `make test`, and in `make fuzz-long`.
FUZZ_SECONDS ?= 20
SECONDS ?= 600
JOBS ?= $(shell nproc)

.PHONY: all deps build run test unit bench install clean format asan fuzz fuzz-if-available fuzz-long

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@tools/run-app.sh $(BUILD)/brevalon

# Every test, inside a private display, session bus and keyring (tools/with-session.sh): the main
# build's, the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer, and each fuzz
# target for FUZZ_SECONDS (when clang's libFuzzer is there).
test: build asan fuzz-if-available
	@BREVALON_FUZZ_SECONDS=$(FUZZ_SECONDS) tools/with-session.sh ctest --test-dir $(BUILD) --output-on-failure -j1

# Core, fakes and unit tests only: the GTK parts stay out of the sanitized build.
$(ASAN_BUILD)/CMakeCache.txt:
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVALON_SANITIZE=ON -DBREVALON_GTK=OFF >/dev/null

asan: deps $(ASAN_BUILD)/CMakeCache.txt
	@cmake --build $(ASAN_BUILD) -j$(JOBS) --target brevalon_unit_tests

$(FUZZ_BUILD)/CMakeCache.txt:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVALON_FUZZ=ON \
		-DBREVALON_GTK=OFF -DBREVALON_TESTS=OFF >/dev/null

fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	@cmake --build $(FUZZ_BUILD) -j$(JOBS)

fuzz-if-available:
	@if tools/have-libfuzzer.sh clang++; then $(MAKE) fuzz; \
	else echo "fuzz targets skipped: clang's libFuzzer runtime is missing"; rm -rf $(FUZZ_BUILD); fi

# Each fuzz target for SECONDS (e.g. make fuzz-long SECONDS=600); prints executions per target.
fuzz-long: fuzz
	@BREVALON_FUZZ_SECONDS=$(SECONDS) tools/fuzz-run.sh $(FUZZ_BUILD)

# Builds the benchmarks and prints the table of figures against their floors (bench/RESULTS.md).
bench: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) --target brevalon_bench -j$(JOBS)
	@tools/with-session.sh bench/run.sh $(BUILD)

unit: build
	@$(BUILD)/brevalon_unit_tests

format:
	@find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Installs below PREFIX (default /usr/local; DESTDIR works as usual), then refreshes the
# desktop's URL-handler and icon caches where the tools exist.
PREFIX ?= /usr/local
install: build
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@cmake --install $(BUILD)
	@if [ -z "$(DESTDIR)" ]; then \
	  command -v update-desktop-database >/dev/null && update-desktop-database -q $(PREFIX)/share/applications || true; \
	  command -v gtk4-update-icon-cache >/dev/null && gtk4-update-icon-cache -q -t -f $(PREFIX)/share/icons/hicolor || true; \
	fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
