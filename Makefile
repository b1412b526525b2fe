# postdesign: make run starts the program on the sample data, make test runs every test.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ clang libgtest-dev libncurses-dev nlohmann-json3-dev tmux pkg-config
BENCH_PACKAGES := libbenchmark-dev time

.PHONY: run test build asan bench deps clean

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

run: build
	cd examples && ../build/korvante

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
	bench/resave.sh build-bench/postdesign

clean:
	rm -rf build build-asan build-bench
