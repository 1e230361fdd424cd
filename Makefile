# A thin front for CMake. Every target first installs the Debian packages that it lacks.

BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
WERROR ?= $(if $(CI),ON,OFF)

PACKAGES = g++ cmake ninja-build libeigen3-dev libfmt-dev libhwy-dev libgtest-dev libgmock-dev
SOURCES = $(shell find src tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null)
CONFIGURE = cmake -S . -G Ninja --log-level=WARNING -DKORVAN_WERROR=$(WERROR)

.PHONY: all configure test format check-format install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvan

configure:
	@scripts/need-packages $(PACKAGES)
	@$(CONFIGURE) -B $(BUILD) >/dev/null

test: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvan_tests
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --progress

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
