#!/bin/sh
# Renders every icon and bitmap of both resource modules onto one labelled
# PNG: contact-sheet.sh BUILD_DIR OUT.png
set -e
build=$1
out=${2:-resources.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bin/resource-sheet" "$dir" 4
cd "$dir"
montage -label '%t' -font DejaVu-Sans -pointsize 11 -background '#e8e9ec' -geometry '+6+6' \
    -tile 8x $(ls *.ppm | sort) "$out" 2>/dev/null || \
montage -label '%t' -background '#e8e9ec' -geometry '+6+6' -tile 8x $(ls *.ppm | sort) "$out"
