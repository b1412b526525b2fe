# postdesign: make run starts the program on the sample data, make test runs every test.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ clang libgtest-dev libncurses-dev nlohmann-json3-dev tmux pkg-config chromium python3 groff-base
BENCH_PACKAGES := libbenchmark-dev time hyperfine

.PHONY: run test build asan bench deps clean programs install fuzz
PREFIX ?= /usr/local
# make run works on a copy of the sample designs, made when it is missing,
# so that trying the program never changes the tracked examples/.
RUN_COPY := build/examples

deps:
	@missing=""; for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing || \
	      { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; }; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE=ON \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build build-asan -j $(JOBS)

# Only the two programs, not the tests.
programs: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS) --target postdesign korvante

run: programs
	@test -d $(RUN_COPY) || { cp -R examples $(RUN_COPY) && echo "Sample designs copied to $(RUN_COPY)"; }
	cd $(RUN_COPY) && ../korvante

install: programs
	cmake --install build --prefix $(PREFIX)

test: build asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE terminal

bench:
	$(MAKE) deps EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPD_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS) --target bench_postdesign
	./build-bench/bench_postdesign
	cmake --build build-bench -j $(JOBS) --target postdesign
	bench/floors.sh build-bench/postdesign

# Each fuzz target runs FUZZ_SECONDS (FUZZ_PARALLEL targets at a time) from
# its kept corpus; new inputs go to build-fuzz/corpus, a fault's input to
# build-fuzz/artifacts. Each prints its executions and libFuzzer's average
# per second. Leaks are not looked for (the targets keep a drive and their
# start states for the whole run), so libFuzzer does not run inputs twice to
# find them. Then the kill test and the random keys run longer.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 2
FUZZ_TARGETS := design_file design_calc handover description text_files key_decoder quickhelp library_site \
  command_line directory_list dos_paths held_tables
FUZZ_SEEDS_design_file := examples tests/data/damaged
FUZZ_SEEDS_design_calc := examples tests/data/damaged
FUZZ_SEEDS_handover := data
FUZZ_SEEDS_text_files := examples tests/data/golden
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPD_FUZZ=ON -DPD_SANITIZE=ON \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	mkdir -p build-fuzz/artifacts
	printf '%s\n' $(foreach t,$(FUZZ_TARGETS),"$(t) $(FUZZ_SEEDS_$(t))") | xargs -P $(FUZZ_PARALLEL) -I{} sh -c \
	  'set -- {}; t=$$1; shift; mkdir -p build-fuzz/corpus/$$t && ASAN_OPTIONS=detect_leaks=0 ./build-fuzz/fuzz_$$t \
	     -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -detect_leaks=0 -print_final_stats=1 \
	     -artifact_prefix=build-fuzz/artifacts/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t "$$@" \
	     > build-fuzz/$$t.log 2>&1; status=$$?; \
	   figure() { grep -h "stat::$$1:" build-fuzz/$$t.log | tr -s " " | cut -d" " -f2; }; \
	   echo "$$t: $$(figure number_of_executed_units) executions in $(FUZZ_SECONDS) s," \
	     "$$(figure average_exec_per_sec) a second, status $$status"; \
	   exit $$status'
	$(MAKE) build
	cd build && PD_KILL_ROUNDS=20 PD_RANDOM_KEYS=200000 ctest --output-on-failure -R "KillTest|RandomKeys"

clean:
	rm -rf build build-asan build-bench build-fuzz
