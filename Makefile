# Thin wrapper: CMake holds the build.
.PHONY: play test build build-asan build-fuzz e2e

ARGS ?=

build:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build

build-asan:
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKARN_SANITIZE=ON >/dev/null
	cmake --build build-asan

# The loaders' libFuzzer targets, built by clang.
build-fuzz:
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DSKARN_FUZZ=ON >/dev/null
	cmake --build build-fuzz

play: build
	cd build/game && ./skarn $(ARGS)

test: build build-asan build-fuzz
	cd build && ctest --output-on-failure -j4
	cd build-asan && ctest --output-on-failure -j4
	bash tests/fuzz/run_short.sh build-fuzz
	bash tests/e2e/run_all.sh build/game

# The game folder into $(PREFIX)/skarn-hollows and its launcher into
# $(PREFIX)/bin/skarn; saves, scores and players' folders already there stay.
.PHONY: install
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix "$(PREFIX)"
