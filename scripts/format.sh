#!/usr/bin/env bash
# Formats every tracked C++ file with the tree's .clang-format (the lint.format test checks it).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format -i
