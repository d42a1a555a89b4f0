# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
NATIVE_BUILD := build/native
PREFIX ?= /usr/local

.PHONY: setup wasm ui native build run serve install package test bench \
	test-core test-core-wasm test-core-sanitizers test-host test-ui test-e2e test-desktop test-install \
	test-fuzz clean

setup:
	@scripts/setup.sh

# The core as a WebAssembly module, which the web content carries inside a script module.
wasm: setup
	@scripts/build-wasm.sh

# The web content that the host embeds.
ui: wasm
	@scripts/build-ui.sh

# The core library, its tool and tests, and the desktop host with the built content inside.
native: ui
	@cmake -S . -B $(NATIVE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(NATIVE_BUILD)

build: native

run: build
	@scripts/run.sh

serve: ui
	@node scripts/serve.mjs

# The app under $(PREFIX) (DESTDIR honoured): the executable, its desktop entry, icons and metainfo.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(NATIVE_BUILD) --prefix "$(PREFIX)" --strip

# The same files as a Debian package under /usr, in $(NATIVE_BUILD).
package: build
	@cmake --build $(NATIVE_BUILD) --target package

test: build
	@$(MAKE) --no-print-directory --keep-going test-core test-core-wasm test-host test-ui test-e2e test-desktop test-install \
		$(if $(CI),test-fuzz test-core-sanitizers)

test-core:
	@ctest --test-dir $(NATIVE_BUILD) --output-on-failure -L core

# The parsers of typed text under libFuzzer and AddressSanitizer, briefly (in CI, part of `make test`).
test-fuzz:
	@scripts/fuzz.sh

test-core-wasm:
	@scripts/test-core-wasm.sh

# The core's suite under AddressSanitizer and UndefinedBehaviorSanitizer (in CI, part of `make test`).
test-core-sanitizers:
	@scripts/test-core-sanitizers.sh

test-host:
	@ctest --test-dir $(NATIVE_BUILD) --output-on-failure -L host

test-ui:
	@cd ui && npx tsc --noEmit && npx vitest run

test-e2e:
	@cd e2e && node --test --test-concurrency=1 browser/

test-desktop:
	@scripts/test-desktop.sh

test-install:
	@scripts/test-install.sh

bench: build
	@scripts/bench.sh

clean:
	rm -rf build ui/dist
