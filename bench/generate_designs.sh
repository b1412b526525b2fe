#!/usr/bin/env bash
# Fills a directory with N design files D00001.VHD ... and their notes, the
# three sample designs in turn. With --descriptions it also writes a
# DESCRIPT.ION that already describes some of them (in mixed case and out of
# order) besides lines of other files, as a library that has been in use has.
# With --unique each design gets a name of its own ("Design D00001"), as the
# designs of a real library have, instead of the three samples' names.
#   bench/generate_designs.sh [--descriptions] [--unique] N DIRECTORY
set -euo pipefail
descriptions=0
unique=0
while [ $# -gt 0 ]; do
    case "$1" in
        --descriptions) descriptions=1; shift ;;
        --unique) unique=1; shift ;;
        *) break ;;
    esac
done
count=${1:?number of designs}
directory=${2:?directory}
examples="$(cd "$(dirname "${BASH_SOURCE[0]}")/../examples" && pwd)"
samples=(RANGER KESTREL OSPREY)
mkdir -p "$directory"
declare -a vhd0 vhd1 vhd2 vhn0 vhn1 vhn2
for ((k = 1; k <= count; ++k)); do
    printf -v name "D%05d" "$k"
    case $(( (k - 1) % 3 )) in
        0) vhd0+=("$directory/$name.VHD"); vhn0+=("$directory/$name.VHN") ;;
        1) vhd1+=("$directory/$name.VHD"); vhn1+=("$directory/$name.VHN") ;;
        2) vhd2+=("$directory/$name.VHD"); vhn2+=("$directory/$name.VHN") ;;
    esac
done
# One tee per sample file writes all its copies.
copy() { local source=$1; shift; [ $# -gt 0 ] && tee "$@" <"$source" >/dev/null; return 0; }
copy "$examples/${samples[0]}.VHD" "${vhd0[@]}"; copy "$examples/${samples[0]}.VHN" "${vhn0[@]}"
copy "$examples/${samples[1]}.VHD" "${vhd1[@]+"${vhd1[@]}"}"; copy "$examples/${samples[1]}.VHN" "${vhn1[@]+"${vhn1[@]}"}"
copy "$examples/${samples[2]}.VHD" "${vhd2[@]+"${vhd2[@]}"}"; copy "$examples/${samples[2]}.VHN" "${vhn2[@]+"${vhn2[@]}"}"

if [ "$unique" = 1 ]; then
    # The design name is the file's first line, 30 characters wide.
    for vhd in "$directory"/D*.VHD; do printf '%s\n' "$vhd"; done | LC_ALL=C awk '
        { file = $0; name = file; sub(/.*\//, "", name); sub(/\.VHD$/, "", name)
          first = 1; lines = ""
          while ((getline line < file) > 0) {
              if (first) { line = sprintf("%-30s\r", "Design " name); first = 0 }
              lines = lines line "\n"
          }
          close(file); printf "%s", lines > file; close(file) }'
fi

if [ "$descriptions" = 1 ]; then
    {
        printf 'README.TXT Notes on this library\r\n'
        # Every other design already described, the later ones first; every
        # seventh in lower case; every fifth with its profile's line too.
        for ((k = count; k >= 1; --k)); do
            [ $((k % 2)) -eq 0 ] || continue
            printf -v name "D%05d" "$k"
            [ $((k % 7)) -eq 0 ] && name=${name,,}
            printf '%s.VHD An old description\r\n' "$name"
            [ $((k % 5)) -eq 0 ] && printf '%s.VHP\r\n' "$name"
        done
        printf 'GONE.VHD A design no longer here\n'
        printf 'D00002.VHDX Not a design file\r\n'
        printf 'BIGD00004.VHD Another name that ends alike\r\n'
    } >"$directory/DESCRIPT.ION"
fi
