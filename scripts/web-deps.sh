#!/usr/bin/env bash
# The Debian packages the browser build and its tests need, on top of the desktop ones:
# emscripten (compiler, its libc++ and JS libraries), chromium (the tests' headless browser),
# dpkg-dev (unpacks the Bullet source package); node and npm (the browser driver) must be on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/deps.sh emscripten chromium dpkg-dev "$@"
