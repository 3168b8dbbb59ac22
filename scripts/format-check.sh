#!/usr/bin/env bash
# Checks that every C and C++ source in the tree follows the repo's .clang-format:
# lists each file that does not and fails. `--fix` formats them in place instead.
# Uses Debian 12's clang-format 14, whose output the tree is kept in.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "format check: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# The sources git knows (a clean clone has nothing else); outside a checkout, every one on disk.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -co --exclude-standard -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find bench engine game tests tools -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) | sort)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${existing[@]}" | xargs -0 -n 50 "$format" -i --style=file
  exit 0
fi
# clang-format names each file that differs in a line "FILE:LINE:COL: error: ...".
mapfile -t bad < <(printf '%s\0' "${existing[@]}" |
  xargs -0 -n 40 "$format" --dry-run -Werror --style=file 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "format check: ${#bad[@]} of ${#existing[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "fix them with: bash scripts/format-check.sh --fix" >&2
  exit 1
fi
echo "format check: ${#existing[@]} files follow .clang-format"
