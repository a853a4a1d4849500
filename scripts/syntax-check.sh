#!/usr/bin/env bash
# The syntax pass without precompiled headers (cmake/SyntaxCheck.cmake) over a configured build folder
# (default build/asan): every unit and every header alone must parse.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
work="$build/syntax-check"
cmake -DBUILD="$PWD/$build" -DSOURCE="$PWD" -DWORK="$PWD/$work" -P cmake/SyntaxCheck.cmake
ninja -C "$work" -k 0 -j "${LUMIVARE_SYNTAX_JOBS:-$(nproc)}"
