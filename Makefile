# The two commands: `make run` and `make test`. Everything else is a step of them.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO ?= $(BUILD)/demo

.PHONY: all setup-run setup-test setup-bench setup-fuzz setup-package configure build test run demo bench fuzz package clean

all: build

setup-run:
	@scripts/setup.sh run
setup-test:
	@scripts/setup.sh test
setup-bench:
	@scripts/setup.sh bench
setup-fuzz:
	@scripts/setup.sh fuzz
setup-package:
	@scripts/setup.sh package

configure:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

# The program alone: its tests need what only `make test` installs.
build: setup-run
	@$(MAKE) --no-print-directory configure CMAKE_FLAGS="-DGARVINA_TESTS=OFF $(CMAKE_FLAGS)"
	@cmake --build $(BUILD) -j $(JOBS)

test: setup-test
	@$(MAKE) --no-print-directory configure CMAKE_FLAGS="-DGARVINA_TESTS=ON $(CMAKE_FLAGS)"
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@scripts/make-demo.sh $(BUILD)/bin $(DEMO)

run: demo
	GARVINA_INI=$(abspath $(DEMO))/garvina.ini $(BUILD)/bin/garvina-aktar

bench: setup-bench
	@$(MAKE) --no-print-directory configure CMAKE_FLAGS="-DGARVINA_TESTS=ON $(CMAKE_FLAGS)"
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bench/run.sh $(BUILD)

fuzz: setup-fuzz
	@$(MAKE) --no-print-directory BUILD=$(BUILD)-fuzz CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=clang++ -DGARVINA_FUZZ=ON -DGARVINA_TESTS=OFF" configure
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_workbook
	@tests/fuzz/run.sh $(BUILD)-fuzz

# $(BUILD)/garvina-aktar_VERSION_ARCH.deb
package: setup-package configure
	@cmake --build $(BUILD) -j $(JOBS) --target package

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
