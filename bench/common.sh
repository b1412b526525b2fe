# What the bench scripts share: GNU time, a work directory removed on exit,
# the fixed date and printer of every run, a timed run and a median.
# A script sets `here` and `program`, sources this file, then calls
#   bench_start SCRIPT-NAME WORK-PREFIX
bench_start() {
    timer=/usr/bin/time
    [ -x "$timer" ] || { echo "bench/$1 needs GNU time ($timer): apt-get install time" >&2; exit 1; }
    work="$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    export SOURCE_DATE_EPOCH=1700000000 POSTDESIGN_PRINTER=true
}

# Runs the command in the work directory under GNU time with the format
# given (its figures go to $work/time.txt); a failed run stops the script.
timed() {
    local format=$1
    shift
    (cd "$work" && "$timer" -f "$format" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt") ||
        { cat "$work/stderr.txt" >&2; echo "failed: $*" >&2; exit 1; }
}

# The median of the values given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
