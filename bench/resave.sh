#!/usr/bin/env bash
# The cost of `postdesign resave` by size: 100, 2,000 and 10,000 generated
# designs, with the three samples' names repeated and with a name of its own
# for each design; a first run over new files and a second over its own
# output. Each run's wall time stands beside its CPU time, and both beside
# the floors of the same bytes on the same disk: `cp -r` of the directory,
# and `cp -r` then `sync -f` (the floor with the data on disk, as a resave
# leaves it). Then the growth from 2,000 to 10,000 designs (5 is linear) and
# the system calls per design of a second run. Each figure is the median of
# REPEATS runs (3); NAMES="unique" measures only one of the two namings.
#   bench/resave.sh [POSTDESIGN] [SIZES...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "${1:-$here/../build/postdesign}")"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 2000 10000)
. "$here/common.sh"
bench_start resave.sh pdbench

# Runs the command in the work directory; prints "CPU WALL RSS_KB SYS" (CPU
# is user and system time together, SYS the system's part of it).
measure() {
    timed "%U %S %e %M" "$@"
    awk '{ printf "%.3f %.3f %d %.3f\n", $1 + $2, $3, $4, $2 }' "$work/time.txt"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }

repeats=${REPEATS:-3}
printf 'median of %d runs each; "x cp" and "x cp+sync" compare wall times\n' "$repeats"
printf '%-7s %-9s %-11s %7s %7s %7s %7s %10s %6s %9s\n' designs names run "CPU s" "sys s" "wall s" "RSS MB" \
    "µs/design" "x cp" "x cp+sync"
declare -A wall
namings=(${NAMES:-repeated unique})
for naming in "${namings[@]}"; do
    flag=""
    [ "$naming" = unique ] && flag=--unique
    for n in "${sizes[@]}"; do
        declare -A c=() w=() r=() k=()
        for ((rep = 1; rep <= repeats; ++rep)); do
            rm -rf "$work/lib" "$work/copy" "$work"/VEH*.TXT
            "$here/generate_designs.sh" $flag "$n" "$work/lib"
            sync
            read -r c[cp.$rep] w[cp.$rep] r[cp.$rep] k[cp.$rep] < <(measure cp -r lib copy)
            rm -rf "$work/copy"
            sync
            read -r c[cpsync.$rep] w[cpsync.$rep] r[cpsync.$rep] k[cpsync.$rep] < \
                <(measure sh -c 'cp -r lib copy && sync -f copy')
            rm -rf "$work/copy"
            for run in first second; do
                sync
                read -r c[$run.$rep] w[$run.$rep] r[$run.$rep] k[$run.$rep] < <(measure "$program" resave lib)
            done
        done
        values() { local kind=$1 key=$2 i; for ((i = 1; i <= repeats; ++i)); do eval "echo \${$kind[$key.$i]}"; done; }
        cpWall=$(median $(values w cp))
        syncWall=$(median $(values w cpsync))
        for run in "cp -r" "cp+sync" first second; do
            key=$run
            [ "$run" = "cp -r" ] && key=cp
            [ "$run" = "cp+sync" ] && key=cpsync
            cc=$(median $(values c "$key")); ww=$(median $(values w "$key")); rr=$(median $(values r "$key"))
            kk=$(median $(values k "$key"))
            mb=$(awk -v r="$rr" 'BEGIN { printf "%.1f", r / 1024 }')
            if [ "$key" = cp ] || [ "$key" = cpsync ]; then
                printf '%-7s %-9s %-11s %7.2f %7.2f %7.2f %7s\n' "$n" "$naming" "$run" "$cc" "$kk" "$ww" "$mb"
                continue
            fi
            wall[$naming.$n.$run]=$ww
            perDesign=$(awk -v a="$ww" -v n="$n" 'BEGIN { printf "%.0f", a * 1e6 / n }')
            printf '%-7s %-9s %-11s %7.2f %7.2f %7.2f %7s %10s %6s %9s\n' "$n" "$naming" "$run" "$cc" "$kk" "$ww" \
                "$mb" "$perDesign" "$(ratio "$ww" "$cpWall")" "$(ratio "$ww" "$syncWall")"
        done
    done
done
for naming in "${namings[@]}"; do
    for run in first second; do
        a=${wall[$naming.2000.$run]:-}
        b=${wall[$naming.10000.$run]:-}
        [ -n "$a" ] && [ -n "$b" ] &&
            awk -v a="$a" -v b="$b" -v what="$naming names, $run run" \
                'BEGIN { if (a > 0) printf "growth 2,000 -> 10,000 designs, %s: %.2f times the wall time (5 is linear)\n", what, b / a }'
    done
done

# The system calls of a second run over unique names, by kind, per design.
if command -v strace >/dev/null; then
    n=${sizes[0]}
    for size in "${sizes[@]}"; do [ "$size" -le 2000 ] && n=$size; done
    rm -rf "$work/lib" "$work"/VEH*.TXT
    "$here/generate_designs.sh" --unique "$n" "$work/lib"
    (cd "$work" && "$program" resave lib >/dev/null 2>&1)
    (cd "$work" && strace -f -c -o "$work/calls.txt" "$program" resave lib >/dev/null 2>&1)
    awk -v n="$n" '
        $1 ~ /^[0-9.]+$/ && $4 ~ /^[0-9]+$/ && $NF != "total" { calls[$NF] = $4 }
        END {
            total = 0; line = ""
            for (name in calls) total += calls[name]
            printf "system calls of a second run over %d designs: %.1f per design", n, total / n
            for (name in calls) if (calls[name] / n >= 0.05) line = line sprintf(" %s %.2f", name, calls[name] / n)
            print ";" line
        }' "$work/calls.txt"
fi
