#!/usr/bin/env bash
# Installs what the test command needs on top of what playing needs: the test
# libraries, the sanitizers' and fuzzers' compiler, a virtual display, the
# desktop-file and AppStream checkers, the Debian packaging tools, and the
# browser the web build's tests drive. The browser build's own toolchain and
# libraries come from scripts/web-deps.sh.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" \
  git libgtest-dev libgmock-dev \
  clang libclang-rt-14-dev clang-format \
  xvfb xauth libx11-dev \
  desktop-file-utils appstream \
  debhelper dpkg-dev fakeroot lintian \
  chromium python3-websocket
