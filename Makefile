# The two commands a newcomer needs: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test unit bench install clean format

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@tools/run-app.sh $(BUILD)/brevalon

# Every test, inside a private display, session bus and keyring (tools/with-session.sh).
test: build
	@tools/with-session.sh ctest --test-dir $(BUILD) --output-on-failure -j1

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
	rm -rf $(BUILD)
