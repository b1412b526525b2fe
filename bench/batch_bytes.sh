#!/usr/bin/env bash
# The bytes the interactive batch (menu key 5) sends to an 80 x 25 terminal
# per design once its list scrolls: the program runs under script(1) in a
# tmux window, and the bytes written between the 21st and the last design's
# line are counted. Each design shows for a second, so this takes about
# DESIGNS seconds.
#   bench/batch_bytes.sh [POSTDESIGN] [DESIGNS]   (40 designs by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "${1:-$here/../build/postdesign}")"
designs=${2:-40}
for tool in tmux script; do
    command -v "$tool" >/dev/null || { echo "bench/batch_bytes.sh needs $tool" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/pdbytes.XXXXXX")"
session="pdbench-bytes-$$"
# The program and script(1) end with the window: their process numbers are
# taken from the window, so that nothing else is touched.
finish() {
    local pane pids
    pane=$(tmux display-message -p -t "$session" '#{pane_pid}' 2>/dev/null || true)
    if [ -n "$pane" ]; then
        pids="$pane $(ps -o pid= --ppid "$pane" 2>/dev/null || true)"
        for p in $pids; do pids="$pids $(ps -o pid= --ppid "$p" 2>/dev/null || true)"; done
        tmux kill-session -t "$session" 2>/dev/null || true
        kill $pids 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
export SOURCE_DATE_EPOCH=1700000000 POSTDESIGN_PRINTER=true

"$here/generate_designs.sh" "$designs" "$work/D"
(cd "$work" && "$program" calc D/D00001.VHD >state.json)
log="$work/terminal.log"
tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && script -q -f -c '$program state.json' '$log'"

pane() { tmux capture-pane -p -t "$session"; }
# Waits until the screen shows the text; gives up after `seconds`.
await() {
    local text=$1 seconds=${2:-20} i
    for ((i = 0; i < seconds * 20; ++i)); do
        pane | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    echo "bench/batch_bytes.sh: the screen never showed \"$text\"" >&2
    pane >&2
    exit 1
}
bytes() { stat -c %s "$log"; }

await "Post-Design Menu"
tmux send-keys -t "$session" 5
await "Give directory spec"
tmux send-keys -t "$session" 'A:\D\' Enter
await "Create QH feeder files"
tmux send-keys -t "$session" Enter
first=21
[ "$designs" -gt "$first" ] || { echo "bench/batch_bytes.sh: give more than $first designs" >&2; exit 1; }
await " $first of $designs " $((designs * 3))
before=$(bytes)
await " $designs of $designs " $((designs * 3))
after=$(bytes); [ -n "${KEEP_LOG:-}" ] && cp "$log" "$KEEP_LOG"
awk -v b="$before" -v a="$after" -v n=$((designs - first)) \
    'BEGIN { printf "interactive batch: %.0f bytes per design to the terminal once its list scrolls\n", (a - b) / n }'
