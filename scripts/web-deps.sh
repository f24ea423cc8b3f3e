#!/usr/bin/env bash
# The Debian packages the browser build and its tests need, on top of the desktop ones:
# emscripten (compiler, its libc++ and JS libraries), chromium (the tests' headless browser),
# dpkg-dev (unpacks the Bullet source package), and node with npm (the browser driver). A node
# and npm already on PATH (another distribution's, say) are used as they are; otherwise Debian's
# nodejs and npm are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  extra+=(nodejs npm)
fi
exec ./scripts/deps.sh emscripten chromium dpkg-dev "${extra[@]}" "$@"
