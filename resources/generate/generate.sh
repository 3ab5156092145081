#!/usr/bin/env bash
# Builds the artwork generator and redraws every picture and icon in resources/.
#
#   resources/generate/generate.sh [--preview <folder>]
#
# ARTWORK_BUILD_DIR chooses the build folder (default: build/artwork in the repository); JOBS the
# number of parallel compile jobs (default: scripts/build-jobs).
# Needs Debian's juce-modules-source, cmake, ninja and fonts-dejavu-core.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
resources="$(dirname "$here")"
repo="$(dirname "$resources")"
build="${ARTWORK_BUILD_DIR:-$repo/build/artwork}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j"$("$repo/scripts/build-jobs")"

generator="$(find "$build" -type f -name ArtworkGenerator -perm -u+x | head -n 1)"
"$generator" "$resources" "$@"
