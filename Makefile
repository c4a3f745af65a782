# Thin wrapper: CMake holds the build. A build folder is configured once;
# after that CMake reconfigures it itself when a CMakeLists.txt changes.
.PHONY: play test configure game build build-asan build-fuzz e2e

ARGS ?=

configure:
	@[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Everything of the ordinary build: the game, the tests, the soak, the
# benchmarks and the fuzz seeds.
build: configure
	cmake --build build

# Only the game and what its folder holds (the data files, the key bindings,
# the manual): what playing and installing need.
game: configure
	cmake --build build --target skarn

build-asan:
	@[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKARN_SANITIZE=ON >/dev/null
	cmake --build build-asan

# The loaders' libFuzzer targets, built by clang.
build-fuzz:
	@[ -f build-fuzz/build.ninja ] || cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DSKARN_FUZZ=ON >/dev/null
	cmake --build build-fuzz

# The game ends every normal quit with status 1; only another status is a
# failure of the run.
play: game
	cd build/game && { ./skarn $(ARGS) || { status=$$?; [ $$status -eq 1 ] || exit $$status; }; }

# Every build and every test, the stages side by side where they can be;
# prints the wall time of each stage (see tests/make_test.sh).
test:
	@bash tests/make_test.sh

# The game folder into $(PREFIX)/skarn-hollows and its launcher into
# $(PREFIX)/bin/skarn; saves, scores and players' folders already there stay.
# GAME_GROUP=GROUP (as root) installs it for a game group: owned by root,
# the binary set-group-ID to GROUP, the shared files in its Saves/ folder.
.PHONY: install
PREFIX ?= /usr/local
GAME_GROUP ?=
install: game
	SKARN_GAME_GROUP="$(GAME_GROUP)" cmake --install build --prefix "$(PREFIX)"
