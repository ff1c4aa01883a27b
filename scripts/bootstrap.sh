#!/usr/bin/env bash
# Installs the packages, configures and builds everything into build/, then runs the plug-in's main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
bash scripts/fetch-fonts.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

bash scripts/demo.sh
