#!/usr/bin/env bash
# The cost of `postdesign resave` by size: 100, 2,000 and 10,000 generated
# designs, a first run over new files and a second over its own output, each
# beside `cp -r` of the same directory, with the growth from 2,000 to 10,000
# designs (5 means linear). Each figure is the median of REPEATS runs (3).
#   bench/resave.sh [POSTDESIGN] [SIZES...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "${1:-$here/../build/postdesign}")"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 2000 10000)
timer=/usr/bin/time
[ -x "$timer" ] || { echo "bench/resave.sh needs GNU time ($timer): apt-get install time" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/pdbench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1700000000 POSTDESIGN_PRINTER=true

# Runs the command in the work directory; prints "CPU WALL RSS_KB SYS" (CPU
# is user and system time together, SYS the system's part of it).
measure() {
    (cd "$work" && "$timer" -f "%U %S %e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt") ||
        { cat "$work/stderr.txt" >&2; echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%.2f %.2f %d %.2f\n", $1 + $2, $3, $4, $2 }' "$work/time.txt"
}

# The median of the values given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

repeats=${REPEATS:-3}
printf 'median of %d runs each\n' "$repeats"
printf '%-7s %-7s %8s %8s %8s %8s %11s %8s\n' designs run "CPU s" "sys s" "wall s" "RSS MB" "µs/design" "× cp -r"
declare -A cpu
for n in "${sizes[@]}"; do
    declare -A c=() w=() r=() k=()
    for ((rep = 1; rep <= repeats; ++rep)); do
        rm -rf "$work/lib" "$work/copy" "$work"/VEH*.TXT
        "$here/generate_designs.sh" "$n" "$work/lib"
        sync
        read -r c[cp.$rep] w[cp.$rep] r[cp.$rep] k[cp.$rep] < <(measure cp -r lib copy)
        rm -rf "$work/copy"
        for run in first second; do
            sync
            read -r c[$run.$rep] w[$run.$rep] r[$run.$rep] k[$run.$rep] < <(measure "$program" resave lib)
        done
    done
    values() { local kind=$1 key=$2 i; for ((i = 1; i <= repeats; ++i)); do eval "echo \${$kind[$key.$i]}"; done; }
    cpCpu=$(median $(values c cp))
    for run in first second "cp -r"; do
        key=$run; [ "$run" = "cp -r" ] && key=cp
        cc=$(median $(values c "$key")); ww=$(median $(values w "$key")); rr=$(median $(values r "$key"))
        kk=$(median $(values k "$key"))
        if [ "$key" = cp ]; then
            printf '%-7s %-7s %8.2f %8.2f %8.2f %8.1f\n' "$n" "$run" "$cc" "$kk" "$ww" \
                "$(awk -v r="$rr" 'BEGIN { print r / 1024 }')"
            continue
        fi
        cpu[$n.$run]=$cc
        ratio=$(awk -v a="$cc" -v b="$cpCpu" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')
        perDesign=$(awk -v a="$cc" -v n="$n" 'BEGIN { printf "%.0f", a * 1e6 / n }')
        printf '%-7s %-7s %8.2f %8.2f %8.2f %8.1f %11s %8s\n' "$n" "$run" "$cc" "$kk" "$ww" \
            "$(awk -v r="$rr" 'BEGIN { print r / 1024 }')" "$perDesign" "$ratio"
    done
done
if [ -n "${cpu[2000.first]:-}" ] && [ -n "${cpu[10000.first]:-}" ]; then
    for run in first second; do
        awk -v a="${cpu[2000.$run]}" -v b="${cpu[10000.$run]}" -v run="$run" \
            'BEGIN { if (a > 0) printf "growth 2,000 -> 10,000 designs, %s run: %.2f times the CPU (5 is linear)\n", run, b / a }'
    done
fi
