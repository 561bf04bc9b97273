#!/usr/bin/env bash
# Renders every picture of the window program from its SVG in win/art into win/resources. The
# outputs are committed, because a Windows build has no SVG renderer. With --check the pictures
# go to a temporary folder instead and the run fails when a committed output differs, so that no
# output is edited by hand or left behind its source. RSVG_CONVERT names another renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

# Source name, packing (see scripts/pack_icon.py), width, height. The sizes are the ones the
# program loads, so they are fixed here rather than taken from the drawings.
artwork=(
    "app ico-png 256 256"
    "check ico-bmp 16 25"
    "apply ico-bmp 16 16"
    "clean ico-bmp 16 16"
    "hosts_notepad ico-bmp 16 20"
    "blog ico-bmp 16 17"
    "menu_exit ico-bmp 16 16"
    "menu_mode_switch ico-bmp 16 16"
    "menu_copy_hosts ico-bmp 16 16"
    "start_rest png 163 125"
    "start_hover png 163 125"
    "advert_banner png 272 92"
)

check=false
if [[ ${1:-} == --check ]]; then
    check=true
elif [[ $# -gt 0 ]]; then
    echo "usage: $0 [--check]" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
output_dir=win/resources
$check && output_dir=$work/out
mkdir -p "$output_dir"

stale=0
for entry in "${artwork[@]}"; do
    read -r name packing width height <<<"$entry"
    extension=ico
    [[ $packing == png ]] && extension=png
    "${RSVG_CONVERT:-rsvg-convert}" --width "$width" --height "$height" --format png \
        --output "$work/$name.png" "win/art/$name.svg"
    python3 scripts/pack_icon.py "$packing" "$work/$name.png" "$output_dir/$name.$extension"
    if $check && ! cmp -s "$output_dir/$name.$extension" "win/resources/$name.$extension"; then
        echo "win/resources/$name.$extension differs from win/art/$name.svg;" \
            "run scripts/render-artwork.sh" >&2
        stale=1
    fi
done
exit $stale
