#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it
# with the repository's .clang-format; prints the differences. Test fixtures are
# data, not sources, and are left out.
# Usage: scripts/format-check.sh   (to reformat instead: add -i in place of --dry-run --Werror)
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added (build folders are ignored).
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' \
                         ':!:tests/fixtures/**')
else
  mapfile -t files < <(find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null |
                       grep -v '^tests/fixtures/' | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
