# Two commands for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, and starts Quillet from build/dist/
#   make test  installs what is missing, builds, and runs every test (X11 ones under Xvfb),
#              then the same tests again built with AddressSanitizer and UBSan, then replays
#              the fuzz corpus and fuzzes each parser briefly
#   make fuzz  fuzzes each parser for FUZZ_SECONDS (default 600) seconds
# and, for the current user without root:
#   make install    the program in $XDG_DATA_HOME/quillet (by default ~/.local/share/quillet),
#                   its menu entry and icons, and the command ~/.local/bin/quillet
#   make uninstall  removes them again, and keeps the clips and settings

PACKAGES := cmake g++ make pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev \
	libsqlite3-dev libgtest-dev \
	libxcb1-dev libxcb-xfixes0-dev libxcb-res0-dev libxcb-keysyms1-dev \
	libcanberra-dev sound-theme-freedesktop fonts-nanum \
	xvfb xauth openbox xdotool xclip x11-utils trayer gdb \
	desktop-file-utils libglib2.0-bin \
	clang-14 libclang-rt-14-dev

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: all deps build run install uninstall test test-release test-asan test-fuzz fuzz fuzz-build \
	clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		if [ "$$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi; \
		$$sudo apt-get update && \
		$$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

# The sounds are looked up under sound/ of the current directory, so Quillet starts in its
# own folder.
run: build
	cd $(BUILD)/dist && ./quillet

# PREFIX=DIR installs into DIR/share and DIR/bin instead of the user's folders; DESTDIR=DIR
# writes every file below DIR, while the menu entry and the link name the final places.
INSTALL_OPTIONS = $(if $(PREFIX),--prefix "$(PREFIX)") $(if $(DESTDIR),--destdir "$(DESTDIR)")

install: build
	$(BUILD)/tools/user_install install $(INSTALL_OPTIONS)

# Needs only the install tool, not a whole build.
uninstall: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS) --target user_install
	$(BUILD)/tools/user_install uninstall $(INSTALL_OPTIONS)

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure

# Memory and undefined-behaviour faults fail the run. The end-to-end tests drive the program of
# this build, so the X11 code runs under the sanitizers too.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure

# The parsers of what other programs and files hand the program, under libFuzzer (clang).
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets

# Every seed and every input that once crashed runs once, then each target is fuzzed briefly.
test-fuzz: fuzz-build
	env -u FUZZ_SECONDS ctest --test-dir $(FUZZ_BUILD) --output-on-failure -L fuzz

# Each target for FUZZ_SECONDS; new inputs gather in $(FUZZ_BUILD)/tests/fuzz/corpus, crashes
# in $(FUZZ_BUILD)/tests/fuzz/artifacts.
fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(FUZZ_BUILD) --output-on-failure -L fuzz \
		-R _run --timeout $$(( $(FUZZ_SECONDS) + 300 ))

test: test-release test-asan test-fuzz

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
