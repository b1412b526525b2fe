#!/usr/bin/env bash
# The cost of `postdesign library` by size: for each size (2,000 and 10,000
# designs by default) a quick-help root made by a feeder run over that many
# generated designs of distinct names, then a new site made of it: wall
# time, CPU and peak memory, beside the floor of the same bytes on the same
# disk (cat of the root, then cp -r of the site and sync -f of the copy),
# and a second run over its own site. Each figure is the median of REPEATS
# runs (3); the last lines give the growth from the first size to the last.
#   bench/library_site.sh [POSTDESIGN] [SIZES...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "${1:-$here/../build/postdesign}")"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000 10000)
repeats=${REPEATS:-3}
. "$here/common.sh"
bench_start library_site.sh pdlibrary

# Runs the command in the work directory; prints "WALL CPU PEAK-KB".
measure() {
    timed "%e %U %S %M" "$@"
    awk '{ printf "%.3f %.3f %d\n", $1, $2 + $3, $4 }' "$work/time.txt"
}

declare -A wall cpu peak again floor
for n in "${sizes[@]}"; do
    rm -rf "$work/lib" "$work/qh"
    "$here/generate_designs.sh" --unique "$n" "$work/lib" >/dev/null
    mkdir "$work/qh"
    (cd "$work" && "$program" resave --feeder qh lib >/dev/null)
    declare -a w=() c=() m=() a=() f=()
    for ((rep = 1; rep <= repeats; ++rep)); do
        rm -rf "$work/site" "$work/site-copy"
        sync -f "$work/qh"
        read -r tw tc tm < <(measure "$program" library qh site)
        w+=("$tw"); c+=("$tc"); m+=("$tm")
        read -r tw tc tm < <(measure "$program" library qh site)
        a+=("$tw")
        sync -f "$work/site"
        read -r w1 tc tm < <(measure sh -c 'cat qh/* >/dev/null')
        read -r w2 tc tm < <(measure sh -c 'cp -r site site-copy && sync -f site-copy')
        f+=("$(awk -v x="$w1" -v y="$w2" 'BEGIN { print x + y }')")
    done
    wall[$n]=$(median "${w[@]}"); cpu[$n]=$(median "${c[@]}"); peak[$n]=$(median "${m[@]}")
    again[$n]=$(median "${a[@]}"); floor[$n]=$(median "${f[@]}")
done

printf 'median of %d runs each; load average %s\n' "$repeats" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%8s %9s %9s %9s %9s %9s %8s\n' designs "wall s" "CPU s" "peak MB" "floor s" "× floor" "again s"
for n in "${sizes[@]}"; do
    awk -v n="$n" -v w="${wall[$n]}" -v c="${cpu[$n]}" -v m="${peak[$n]}" -v f="${floor[$n]}" -v a="${again[$n]}" \
        'BEGIN { printf "%8d %9.2f %9.2f %9.1f %9.2f %9.1f %8.2f\n", n, w, c, m / 1024, f, (f > 0 ? w / f : 0), a }'
done
first=${sizes[0]}; last=${sizes[${#sizes[@]}-1]}
if [ "$first" != "$last" ]; then
    awk -v a="$first" -v b="$last" -v wa="${wall[$first]}" -v wb="${wall[$last]}" -v ma="${peak[$first]}" \
        -v mb="${peak[$last]}" 'BEGIN { printf "growth %d -> %d designs: wall %.2f x, peak memory %.2f x (%.1f MB more)\n",
        a, b, wb / wa, mb / ma, (mb - ma) / 1024 }'
fi
