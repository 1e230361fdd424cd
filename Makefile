# A thin front for CMake. Every target first installs the Debian packages that it lacks.

BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
WERROR ?= $(if $(CI),ON,OFF)

PACKAGES = g++ cmake ninja-build libeigen3-dev libfmt-dev libhwy-dev libgtest-dev libgmock-dev
SOURCES = $(shell find src tests bench examples -name '*.cpp' -o -name '*.h' 2>/dev/null)
CONFIGURE = cmake -S . -G Ninja --log-level=WARNING -DKORVAN_WERROR=$(WERROR)

.PHONY: all configure example test tools bench format check-format install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvan

configure:
	@scripts/need-packages $(PACKAGES)
	@$(CONFIGURE) -B $(BUILD) >/dev/null

example: all
	@rm -rf $(BUILD)/example
	@mkdir $(BUILD)/example
	@cp examples/serinamide.ins examples/serinamide.hkl $(BUILD)/example
	cd $(BUILD)/example && ../korvan serinamide
	@echo "The output is in $(BUILD)/example: the listing serinamide.lst, the refined model serinamide.res,"
	@echo "the CIF serinamide.cif and the structure factors serinamide.fcf."

test: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvan_tests
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --progress

# The benchmark and the simulator of the example, built but not run.
tools:
	@scripts/need-packages $(PACKAGES) libbenchmark-dev
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target korvan_bench simulate_example

bench: tools
	cmake --build $(BUILD) --target bench_jobs
	$(BUILD)/bench/korvan_bench $(BENCH_FLAGS)

format:
	@scripts/need-packages clang-format
	@clang-format -i $(SOURCES)

check-format:
	@scripts/need-packages clang-format
	@clang-format --dry-run --Werror $(SOURCES)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
