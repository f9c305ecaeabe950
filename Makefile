# Front door of the build. `make demo` and `make test` work on a fresh
# machine: missing build tools are installed first (scripts/bootstrap.sh).

BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all demo test test-asan bench bootstrap configure build install package fuzz fuzz-ci tsan clean

all: build

bootstrap:
	@bash scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The zarf tool records a simulated acquisition in the build folder, shows
# what the file holds (zarf demo ends with zarf info) and plots it; then
# records another in real time and shows it in the live view (zarf view,
# in the browser; CI=true only prints its address). Builds the tool only.
ZARF = $(BUILD_DIR)/tools/zarf/zarf
DEMO_SECONDS ?= 20
demo: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zarf_cli
	@$(ZARF) demo $(BUILD_DIR)/demo.zarf
	@echo
	@$(ZARF) plot $(BUILD_DIR)/demo.zarf "/'daq1'/'sine_5Hz'" "/'daq1'/'sine_13Hz'" "/'daq1'/'noise'" \
		--count 2000 -o $(BUILD_DIR)/demo.svg
	@echo
	@echo "A recording of $(DEMO_SECONDS) s in real time, in the live view (it ends with the recording):"
	@rm -f $(BUILD_DIR)/live.zarf $(BUILD_DIR)/live.zarf_index
	@$(ZARF) demo $(BUILD_DIR)/live.zarf --seconds $(DEMO_SECONDS) --realtime >/dev/null & \
		for i in $$(seq 100); do [ -f $(BUILD_DIR)/live.zarf ] && break; sleep 0.05; done; \
		$(ZARF) view $(BUILD_DIR)/live.zarf --until-closed $(if $(CI),--no-browser,); wait

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Installs the library, headers, tool, pkg-config and CMake package files and
# man pages under PREFIX; DESTDIR=/stage puts them under /stage$(PREFIX).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The Debian package of the same files, installed under /usr, in BUILD_DIR.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# The benchmarks (release build), each printing the library's figure beside
# its limit or peer measured in the same run: the workloads of bench/ and
# python/bench/, then the view's. BENCH_ARGS=--quick runs them all at their
# small sizes; VIEW_BENCH_ARGS=--quick shortens the one of zarf view.
bench: bootstrap
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARF_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	@cmake --build build-bench -j $(JOBS)
	@uptime
	@for b in build-bench/bench/*_bench; do echo; $$b $(BENCH_ARGS) || exit 1; done
	@echo
	@ZARF_LIBRARY=build-bench/libzarf.so /usr/bin/python3 python/bench/write_bench.py --c-program build-bench/bench/flush_loop $(BENCH_ARGS)
	@echo
	@ZARF_LIBRARY=build-bench/libzarf.so /usr/bin/python3 python/bench/read_chunks_bench.py $(BENCH_ARGS)
	@echo
	@ZARF_CLI=build-bench/tools/zarf/zarf ZARF_WRITER=build-bench/tools/zarf/zarf_scripted_writer \
		ZARF_PLOT_BENCH=build-bench/tools/zarf/zarf_plot_bench NODE_PATH=build-bench/tools/zarf/view/node_modules \
		node bench/view_bench.cjs $(VIEW_BENCH_ARGS)
	@uptime

# The same tests with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: bootstrap
	@cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DZARF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS)

# The libFuzzer harnesses (fuzz/, built with clang), all at once, each for
# FUZZ_SECONDS; fuzz-ci is the bounded run of continuous integration. A
# finding fails the run and is left in FUZZ_BUILD_DIR/findings.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 1800
FUZZ_CI_SECONDS ?= 60
fuzz: bootstrap
	@FUZZ_BUILD_DIR=$(FUZZ_BUILD_DIR) JOBS=$(JOBS) bash fuzz/run.sh $(FUZZ_SECONDS)

fuzz-ci: bootstrap
	@FUZZ_BUILD_DIR=$(FUZZ_BUILD_DIR) JOBS=$(JOBS) bash fuzz/run.sh $(FUZZ_CI_SECONDS)

# The concurrency tests with ThreadSanitizer: any reported race fails.
TSAN_BUILD_DIR ?= build-tsan
TSAN_TESTS ?= reliability_threads_test registry_test log_test maint_progress_test base_shared_mutex_test
tsan: bootstrap
	@cmake -S . -B $(TSAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
		-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread $(CMAKE_FLAGS)
	@cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do \
		echo "== $$t"; \
		ZARF_TEST_DATA=$(CURDIR)/tests/data TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
			$(TSAN_BUILD_DIR)/tests/$$t --gtest_brief=1 || exit 1; \
	done

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR) $(TSAN_BUILD_DIR)
