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

.PHONY: all deps deps-run app tests-on build run test unit bench install deb clean format bundle asan fuzz fuzz-if-available fuzz-long

all: build

# Two sets of Debian packages: what building and running the app needs, and that with what the
# tests and the package need (tools/install-deps.sh).
deps-run:
	@tools/install-deps.sh run

deps:
	@tools/install-deps.sh test

# A new build directory starts without the tests, so that `make run` needs neither their
# packages nor their build time; `make build` and `make test` turn them on.
$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVALON_TESTS=OFF >/dev/null

# The app, its tools and their installed files (brevalon_app in CMakeLists.txt).
app: deps-run $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j$(JOBS) --target brevalon_app

run: app
	@tools/run-app.sh $(BUILD)/brevalon

tests-on: deps
	@grep -qs '^BREVALON_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVALON_TESTS=ON >/dev/null

# Everything: the app and every test program.
build: tests-on
	@cmake --build $(BUILD) -j$(JOBS)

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
bench: tests-on
	@cmake --build $(BUILD) --target brevalon_bench -j$(JOBS)
	@tools/with-session.sh bench/run.sh $(BUILD)

unit: build
	@$(BUILD)/brevalon_unit_tests

format:
	@git ls-files '*.cpp' '*.h' | xargs $${CLANG_FORMAT:-clang-format-14} -i

# web/board.html from the page's sources in web/src (esbuild); the test `bundle` fails until it is run.
bundle:
	@tools/bundle-board.mjs

# Installs below PREFIX (default /usr/local; DESTDIR works as usual), then refreshes the
# desktop's URL-handler and icon caches where the tools exist.
PREFIX ?= /usr/local
install: app
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target brevalon_app
	@cmake --install $(BUILD)
	@if [ -z "$(DESTDIR)" ]; then \
	  command -v update-desktop-database >/dev/null && update-desktop-database -q $(PREFIX)/share/applications || true; \
	  command -v gtk4-update-icon-cache >/dev/null && gtk4-update-icon-cache -q -t -f $(PREFIX)/share/icons/hicolor || true; \
	fi

# The Debian package (CPack, dependencies from dpkg-shlibdeps) in $(BUILD)/deb/, then checked
# as the "package" test does: lintian, the validators, and a start of the unpacked app.
deb: deps $(BUILD)/CMakeCache.txt
	@cmake -S . -B $(BUILD) >/dev/null  # finds the tools `deps` may just have installed (rsvg-convert)
	@cmake --build $(BUILD) -j$(JOBS) --target brevalon_app
	@rm -rf $(BUILD)/deb
	@cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/deb >/dev/null
	@tools/with-session.sh tests/package/check-package.sh $(BUILD)/deb/*.deb
	@echo "Built $$(ls $(BUILD)/deb/*.deb)"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
