# make run   - install what is missing, build the client and its content, run it on the embedded content
# make test  - install what is missing, build everything (the tests and tools too), run every test
# make check - the tree rules: clang-format clean, no include of another module's detail/ or tests/
# make format - apply clang-format to every C++ file
# make bench - build and run the benchmarks
# make fuzz  - build the fuzz harnesses with clang (FUZZ_BUILD) and run each FUZZ_SECONDS seconds
# make docs-graphs - redraw the pictures in docs/: the module graph (from the build's link graph,
#              cmake --graphviz) and the start-up sequence (docs/startup.dot), each as SVG and PNG
# make tsan  - build the gameplay, graphics and network tests with ThreadSanitizer (TSAN_BUILD,
#              Debug) and run the worker tests of the flock, the offline ocean and the dynamic
#              bones, and every network test, under it
BUILD ?= build
TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
RUN_ARGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_NAMES ?=
TSAN_BUILD ?= build-tsan
TSAN_TESTS ?= FlockTest.*:FlockThreadTest.*
TSAN_GRAPHICS_TESTS ?= OceanTest.*:DynamicBonesTest.*
TSAN_ENGINE_TESTS ?= *JobSystem*
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: all deps configure build run test check format bench fuzz-build fuzz tsan docs-graphs clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DORVANE_SANITIZE=$(SANITIZE) $(LAUNCHER) $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvane-client
	$(BUILD)/app/orvane-client $(RUN_ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

check: deps
	@bash scripts/check-tree.sh

format: deps
	git ls-files '*.h' '*.cpp' '*.c' | xargs -P $(JOBS) -n 50 clang-format -i

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON -DORVANE_BENCH=OFF $(CMAKE_FLAGS)

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_NAMES)

$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_BENCH=OFF $(LAUNCHER) \
	  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread $(CMAKE_FLAGS)

tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target gameplay_tests graphics_tests net_tests engine_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/gameplay/gameplay_tests --gtest_filter='$(TSAN_TESTS)'
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/graphics/graphics_tests --gtest_filter='$(TSAN_GRAPHICS_TESTS)'
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/net/net_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/engine/engine_tests --gtest_filter='$(TSAN_ENGINE_TESTS)'

# The link graph of the configured build, cut to the orvane_* libraries; tred drops the links that a
# longer path implies, so the layers show.
docs-graphs: configure
	@mkdir -p $(BUILD)/graphviz
	cmake --graphviz=$(BUILD)/graphviz/orvane.dot $(BUILD) >/dev/null
	python3 scripts/module-graph.py $(BUILD)/graphviz/orvane.dot | tred > $(BUILD)/graphviz/modules.dot
	dot -Tsvg $(BUILD)/graphviz/modules.dot -o docs/modules.svg
	dot -Tpng $(BUILD)/graphviz/modules.dot -o docs/modules.png
	dot -Tsvg docs/startup.dot -o docs/startup.svg
	dot -Tpng docs/startup.dot -o docs/startup.png

clean:
	rm -rf $(BUILD)
