# make run    installs what is missing, builds and starts Velmo
# make test   the same set-up, then the whole test suite
# make bench  builds and runs the benchmarks; each executable's results go as
#             JSON into its own file, build/bench/<executable>.json, apart from
#             whatever the processes they start print
# make screenshots  draws every view in both appearances into build/screenshots
# make install PREFIX=/usr/local  builds, then installs velmo (bin), velmo-worker
#                   (libexec), the icons, the desktop entry and the metainfo, stripped

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build run test bench screenshots install clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/velmo

test: build
	scripts/test-session ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 300 -j $(JOBS)

bench: configure
	cmake --build $(BUILD_DIR) --target velmo-bench velmo-window-bench -j $(JOBS)
	scripts/test-session $(BUILD_DIR)/bench/velmo-bench \
	  --benchmark_out=$(BUILD_DIR)/bench/velmo-bench.json --benchmark_out_format=json
	scripts/test-session $(BUILD_DIR)/bench/window/velmo-window-bench \
	  --benchmark_out=$(BUILD_DIR)/bench/velmo-window-bench.json --benchmark_out_format=json

screenshots: build
	scripts/screenshots $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD_DIR)
