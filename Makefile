# The two commands a newcomer needs: `make demo` and `make test`.
.PHONY: setup configure build test demo demo-cluster bench format debug-test fuzz package

# Lets ccache share results between checkouts in different folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

setup:
	@bash tools/setup.sh

# build/ is configured with the warnings preset (the default one plus -Werror), so every target
# here builds warning-free or not at all.
configure: setup
	@cmake --preset warnings >/dev/null

build: configure
	@cmake --build --preset warnings

test: build
	@ctest --preset warnings

demo: build
	@bash tools/demo.sh

# The dashboard on two local ClickHouse shards filled by tallyscope-ingest.
demo-cluster: build
	@bash tools/demo-cluster.sh

# build/tallyscope_<version>_<arch>.deb: the installed layout as a Debian package (CPack).
package: build
	@cmake --build --preset warnings --target package

bench: build
	@bash bench/run.sh

debug-test: setup
	@cmake --preset debug >/dev/null && cmake --build --preset debug && ctest --preset debug

# Each fuzz target for FUZZ_SECONDS (default 60); needs clang, which only this installs.
fuzz:
	@bash tools/setup.sh --fuzz
	@cmake --preset fuzz >/dev/null && cmake --build --preset fuzz
	@bash tools/fuzz.sh

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
