# A thin front for CMake. Every target first installs the Debian packages that it lacks.

BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 900
WERROR ?= $(if $(CI),ON,OFF)

PACKAGES = g++ cmake ninja-build libeigen3-dev libfmt-dev libhwy-dev libgtest-dev libgmock-dev
CLANG_PACKAGES = clang libomp-dev
SOURCES = $(shell find src tests bench examples -name '*.cpp' -o -name '*.h' 2>/dev/null)
CONFIGURE = cmake -S . -G Ninja --log-level=WARNING -DKORVAN_WERROR=$(WERROR) $(OPTIONS)

.PHONY: all configure example test sanitize fuzz lint tools bench format check-format install clean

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

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=$(BUILD)/sanitize OPTIONS=-DKORVAN_SANITIZE=ON

# What the fuzzer learns stays in its corpus, and the inputs that fail are left in its findings.
fuzz:
	@scripts/need-packages $(PACKAGES) $(CLANG_PACKAGES) libclang-rt-dev
	@$(CONFIGURE) -B $(BUILD)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DKORVAN_SANITIZE=ON -DKORVAN_FUZZ=ON >/dev/null
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target korvan_fuzz
	@rm -rf $(BUILD)/fuzz/jobs
	@mkdir -p $(BUILD)/fuzz/corpus $(BUILD)/fuzz/findings $(BUILD)/fuzz/jobs
	OMP_NUM_THREADS=1 TMPDIR=$(abspath $(BUILD))/fuzz/jobs $(BUILD)/fuzz/tests/fuzz/korvan_fuzz \
	  -fork=$(JOBS) -max_total_time=$(FUZZ_SECONDS) -timeout=60 -ignore_timeouts=0 -ignore_ooms=0 \
	  -max_len=4096 -len_control=0 -close_fd_mask=1 -dict=tests/fuzz/keywords.dict \
	  -artifact_prefix=$(abspath $(BUILD))/fuzz/findings/ $(FUZZ_FLAGS) \
	  $(abspath $(BUILD)/fuzz/corpus tests/fuzz/seeds)

lint:
	@scripts/need-packages $(PACKAGES) $(CLANG_PACKAGES) clang-tidy
	@$(CONFIGURE) -B $(BUILD)/lint -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
	find src -name '*.cpp' | xargs -P $(JOBS) -n 1 clang-tidy -p $(BUILD)/lint --quiet

# The benchmark and the simulator of the example, built but not run.
tools:
	@scripts/need-packages $(PACKAGES) libbenchmark-dev
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target korvan_bench simulate_example

# OpenBLAS, the yardstick of the full-matrix cycle, is opened at run time.
bench: tools
	@scripts/need-packages libopenblas-openmp-dev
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
