#!/usr/bin/env bash
# Installs what the test command needs on top of what playing needs: the test
# libraries, the sanitizers' and fuzzers' compiler, a virtual display, the
# desktop-file and AppStream checkers, and the Debian packaging tools.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" \
  git libgtest-dev libgmock-dev \
  clang libclang-rt-14-dev clang-format \
  xvfb xauth libx11-dev \
  desktop-file-utils appstream \
  debhelper dpkg-dev fakeroot lintian
