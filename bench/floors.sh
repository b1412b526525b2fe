#!/usr/bin/env bash
# Each cost of the program beside its floor, in one run: what the same bytes
# cost on the same disk without the program's work.
#   resave of N designs of distinct names (wall and CPU, first run and a
#     second over its own output)   beside  cp -r of the directory, then sync -f
#   check of the N designs           beside  cat of the same files
#   calc of one design               beside  /bin/true, both as whole processes
#   library of the N designs' root   beside  cat of the root, cp -r of the site, sync -f;
#     its peak memory
#   the interactive batch            bytes per design to the terminal (bench/batch_bytes.sh)
# Each time is the median of REPEATS runs (3).
#   bench/floors.sh [POSTDESIGN] [DESIGNS]   (10,000 designs by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "${1:-$here/../build/postdesign}")"
designs=${2:-10000}
repeats=${REPEATS:-3}
. "$here/common.sh"
bench_start floors.sh pdfloors

# Runs the command in the work directory; prints "WALL CPU" in seconds.
measure() {
    timed "%e %U %S" "$@"
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time.txt"
}
row() {  # figure, value, unit, floor name, floor value, target
    awk -v f="$1" -v v="$2" -v u="$3" -v fn="$4" -v fv="$5" -v t="$6" 'BEGIN {
        ratio = fv > 0 ? sprintf("%.1f", v / fv) : "-"
        printf "%-40s %9.3f %-3s %-22s %9.3f %-3s %7s  %s\n", f, v, u, fn, fv, u, ratio, t }'
}

# N designs of distinct names: the three samples in turn, each named anew.
"$here/generate_designs.sh" "$designs" "$work/src"
python3 - "$work/src" <<'EOF'
import os, sys
directory = sys.argv[1]
for name in sorted(os.listdir(directory)):
    if not name.endswith(".VHD"):
        continue
    path = os.path.join(directory, name)
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n", 1)
    title = ("Design " + name[1:6]).ljust(30).encode()
    with open(path, "wb") as f:
        f.write(title + b"\r\n" + lines[1])
EOF

declare -a first_wall first_cpu second_wall second_cpu floor_wall check_wall cat_wall
for ((rep = 1; rep <= repeats; ++rep)); do
    rm -rf "$work/lib" "$work/copy" "$work"/VEH*.TXT
    cp -r "$work/src" "$work/lib"
    sync -f "$work/lib"
    read -r w c < <(measure sh -c 'cp -r lib copy && sync -f copy')
    floor_wall+=("$w")
    rm -rf "$work/copy"
    sync -f "$work/lib"
    read -r w c < <(measure "$program" resave lib)
    first_wall+=("$w"); first_cpu+=("$c")
    sync -f "$work/lib"
    read -r w c < <(measure "$program" resave lib)
    second_wall+=("$w"); second_cpu+=("$c")
    read -r w c < <(measure sh -c 'cat lib/*.VHD')
    cat_wall+=("$w")
    read -r w c < <(measure sh -c "'$program' check lib/*.VHD; test \$? -le 1")
    check_wall+=("$w")
done

# One design, whole processes: hyperfine when it is there (no shell between),
# otherwise 200 runs each from a shell loop.
cp "$here/../examples/KESTREL.VHD" "$work/ONE.VHD"
declare -a calc_wall true_wall
if command -v hyperfine >/dev/null; then
    for ((rep = 1; rep <= repeats; ++rep)); do
        (cd "$work" && hyperfine -N -w 20 -r 300 /bin/true "$program calc ONE.VHD" --export-json times.json >/dev/null 2>&1)
        read -r t c < <(python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"] * 1000, r[1]["median"] * 1000)' "$work/times.json")
        true_wall+=("$t"); calc_wall+=("$c")
    done
else
    for ((rep = 1; rep <= repeats; ++rep)); do
        read -r w c < <(measure sh -c 'i=0; while [ $i -lt 200 ]; do /bin/true; i=$((i + 1)); done')
        true_wall+=("$(awk -v w="$w" 'BEGIN { print w / 200 * 1000 }')")
        read -r w c < <(measure sh -c "i=0; while [ \$i -lt 200 ]; do '$program' calc ONE.VHD; i=\$((i + 1)); done")
        calc_wall+=("$(awk -v w="$w" 'BEGIN { print w / 200 * 1000 }')")
    done
fi

# The library of the designs' quick-help root (a feeder run made it).
mkdir -p "$work/qh"
(cd "$work" && "$program" resave --feeder qh lib >/dev/null)
declare -a library_wall library_floor library_peak
for ((rep = 1; rep <= repeats; ++rep)); do
    rm -rf "$work/site" "$work/site-copy"
    sync -f "$work/qh"
    (cd "$work" && "$timer" -f "%e %M" -o "$work/time.txt" "$program" library qh site >/dev/null 2>"$work/stderr.txt") ||
        { cat "$work/stderr.txt" >&2; echo "failed: library" >&2; exit 1; }
    read -r w m < "$work/time.txt"
    library_wall+=("$w"); library_peak+=("$(awk -v k="$m" 'BEGIN { print k / 1024 }')")
    sync -f "$work/site"
    read -r w1 c < <(measure sh -c 'cat qh/* >/dev/null')
    read -r w2 c < <(measure sh -c 'cp -r site site-copy && sync -f site-copy')
    library_floor+=("$(awk -v a="$w1" -v b="$w2" 'BEGIN { print a + b }')")
done

bytes=$("$here/batch_bytes.sh" "$program" 40 | awk '{ for (i = 1; i <= NF; ++i) if ($i == "bytes") print $(i - 1) }')

n=$(printf "%'d" "$designs" 2>/dev/null || echo "$designs")
printf 'median of %d runs each; %s designs of distinct names\n' "$repeats" "$n"
printf '%-40s %13s %-22s %13s %7s  %s\n' figure value floor "" "× floor" target
row "resave, first run, wall" "$(median "${first_wall[@]}")" s "cp -r, sync -f" "$(median "${floor_wall[@]}")" ""
row "resave, first run, CPU" "$(median "${first_cpu[@]}")" s "cp -r, sync -f" "$(median "${floor_wall[@]}")" ""
row "resave, second run, wall" "$(median "${second_wall[@]}")" s "cp -r, sync -f" "$(median "${floor_wall[@]}")" "at most 3"
row "resave, second run, CPU" "$(median "${second_cpu[@]}")" s "cp -r, sync -f" "$(median "${floor_wall[@]}")" ""
row "check, wall" "$(median "${check_wall[@]}")" s "cat" "$(median "${cat_wall[@]}")" "at most 2"
row "calc of one design, per process" "$(median "${calc_wall[@]}")" ms "/bin/true" "$(median "${true_wall[@]}")" "at most 3"
row "library, wall" "$(median "${library_wall[@]}")" s "cat root, cp -r site" "$(median "${library_floor[@]}")" "at most 4"
row "library, peak memory" "$(median "${library_peak[@]}")" MB "-" 0 "under 64"
printf '%-40s %9s %-3s %-22s %13s %7s  %s\n' "interactive batch, once its list scrolls" "$bytes" B "(per design)" "" "" "at most 400"
