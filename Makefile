# Front door for building, testing and running the engine.
#   make        build build/orvanta
#   make demo   install dependencies, build, run the demo game
#   make test   install dependencies, build with sanitizers, run every test
#   make bench  build optimised and run the benchmarks, then the start-up one
#   make fuzz   build the libFuzzer targets with clang, run each FUZZ_SECONDS

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE := cmake -G Ninja -Wno-dev

.PHONY: all deps build demo test bench fuzz clean

all: build

deps:
	@tools/install-deps.sh

build:
	@[ -f build/build.ninja ] || $(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TESTS=OFF
	cmake --build build -j $(JOBS)

demo: deps build
	@tools/run-demo.sh build/orvanta examples/demo

test: deps
	@[ -f build-test/build.ninja ] || $(CMAKE) -S . -B build-test -DCMAKE_BUILD_TYPE=Debug \
	  -DORVANTA_SANITIZE=ON -DORVANTA_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	@[ -f build-bench/build.ninja ] || $(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release \
	  -DORVANTA_TESTS=OFF -DORVANTA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do echo "== $$b"; $$b || exit 1; done
	@echo "== start-up"; python3 bench/startup.py build-bench/orvanta

fuzz: deps
	@[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ $(CMAKE) -S . -B build-fuzz \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TESTS=OFF -DORVANTA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@for f in $(CURDIR)/build-fuzz/tests/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=$(CURDIR)/tests/fuzz/corpus/$${name#fuzz_}; \
	  work=$(CURDIR)/build-fuzz/corpus/$$name; mkdir -p $$work; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$work $$( [ -d $$corpus ] && echo $$corpus ) || exit 1; \
	done

clean:
	rm -rf build build-test build-bench build-fuzz
