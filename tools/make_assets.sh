#!/usr/bin/env bash
# Remakes every glTF asset of the game, assets/*.glb, with the scripts of tools/assets/, and
# records beside each what it was made from (assets/*.glb.inputs). Needs only python3; Blender
# (scripts/install-deps assets) is only for looking at them: tools/assets/preview.py.
#   tools/make_assets.sh [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
# a full rebuild starts afresh, so that an asset no script makes any more goes
if [ $# -eq 0 ]; then rm -f assets/*.glb assets/*.glb.inputs; fi
python3 tools/assets/make.py "$@"
