# DRUVEX — the two commands a fresh machine needs are `make run` and `make test`.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= 2
CMAKE_FLAGS ?=

STANDALONE = $(BUILD_DIR)/DRUVEX_artefacts/$(BUILD_TYPE)/Standalone/DRUVEX
RENDER = $(BUILD_DIR)/druvex-render

PREFIX ?=
DESTDIR ?=

PLUGINVAL ?=
VALIDATOR_TOOLS ?= ../shared/tools/pluginval
# Seeds for the validator's randomised order (--random-seed): each format is validated three
# times over in the order each seed gives, after the two default-order runs. The seeds are
# pinned, not drawn: the validator's own VST3 host allocates its buses' channel-pointer lists on
# the first block an instance ever processes (8 and 16 bytes for a stereo bus, in
# juce::VST3PluginInstance::processAudio, seen with a debugger), so an order that makes
# "Allocations during process" the first check to process audio charges the host's allocation
# to the plug-in (0x496acd2 is such an order). In these two orders "Automation" and
# "Non-releasing audio processing" process audio first. VALIDATE_SEEDS= skips the randomised runs.
VALIDATE_SEEDS ?= 0x6021832 0x3

.PHONY: fuzz test-sanitize validate setup configure build run test install uninstall render bench golden pictures wordmark default-preset clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "make run: no display here; use 'make render' to hear DRUVEX as a WAV file instead."; \
	else \
		$(STANDALONE); \
	fi

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The plug-in validator on the built VST3 and LV2 at strictness 10, then both in randomised
# order under VALIDATE_SEEDS (make validate PLUGINVAL=/path/to/pluginval).
validate: build
	@[ -n "$(PLUGINVAL)" ] || { echo "make validate: set PLUGINVAL to a pluginval binary ($(VALIDATOR_TOOLS)/build DIR makes one)"; exit 2; }
	@scripts/validate-plugins "$(PLUGINVAL)" "$(VALIDATOR_TOOLS)" $(BUILD_DIR)/DRUVEX_artefacts/$(BUILD_TYPE) $(VALIDATE_SEEDS)

# The test suites under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan), and the
# threaded tests under ThreadSanitizer (build-tsan).
test-sanitize: setup
	@scripts/test-sanitize --jobs $(JOBS)

# The fuzz targets (state block, preset reader) built with clang in build-fuzz, each run for
# FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for a long run); FUZZ_SEED fixes the mutations.
FUZZ_SECONDS ?= 60
FUZZ_SEED ?= 0
fuzz: setup
	@scripts/fuzz --seconds $(FUZZ_SECONDS) --seed $(FUZZ_SEED) --jobs $(JOBS)

# Installs where Linux hosts and desktops look: for the current user by default (~/.local/bin,
# ~/.vst3, ~/.lv2, ~/.local/share), or under PREFIX (PREFIX/bin, PREFIX/lib/vst3, PREFIX/lib/lv2,
# PREFIX/share), staged under DESTDIR when given. Uninstall takes the same PREFIX and DESTDIR.
install: build
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" BUILD_TYPE="$(BUILD_TYPE)" scripts/install $(BUILD_DIR)

uninstall:
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" scripts/uninstall

# The default groove, 8 bars with the sequencer running, as druvex-groove.wav.
render: build
	@$(RENDER) --bars 8 --set SequencerRun=1 druvex-groove.wav && echo "wrote druvex-groove.wav"

# The speed table: every load at blocks 512 and 64, medians of BENCH_RUNS runs. BENCH_BEFORE names
# another druvex-render (an older build) to put its columns beside this build's.
BENCH_RUNS ?= 3
BENCH_BEFORE ?=
bench: build
	@scripts/bench-table --runs $(BENCH_RUNS) $(BENCH_BEFORE) $(RENDER)

# Rewrites the golden reference renders: only after a deliberate change of sound.
golden: build
	@DRUVEX_UPDATE_GOLDEN=1 $(BUILD_DIR)/druvex_dsp_tests --gtest_filter='*Golden*'
	@DRUVEX_UPDATE_GOLDEN=1 $(BUILD_DIR)/druvex_tests --gtest_filter='*Golden*'
	@DRUVEX_UPDATE_GOLDEN=1 $(BUILD_DIR)/druvex_editor_tests --gtest_filter='*Golden*'
	@echo "golden renders rewritten under tests/golden/; review and commit them with the change that explains them"

# The README's pictures of the editor, made by druvex-snapshot.
pictures: build
	@$(BUILD_DIR)/druvex-snapshot --skin deep docs/druvex-deep.png
	@$(BUILD_DIR)/druvex-snapshot --skin wake docs/druvex-wake.png
	@echo "wrote docs/druvex-deep.png and docs/druvex-wake.png"

# Redraws the wordmark from tools/wordmark; rebuild afterwards.
wordmark: build
	@$(BUILD_DIR)/druvex-wordmark resources/druvex_wordmark.png && echo "wrote resources/druvex_wordmark.png"
	@$(BUILD_DIR)/druvex-wordmark --icon resources/druvex_icon.png && echo "wrote resources/druvex_icon.png"

# Rewrites the built-in groove from scripts/make-default-preset; rebuild afterwards.
default-preset: build
	@scripts/make-default-preset $(RENDER)

clean:
	@rm -rf $(BUILD_DIR)
