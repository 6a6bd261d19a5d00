#!/usr/bin/env bash
# The resident relay's memory under a long paste into a program that does
# not read: qel s in a tmux window of 80 x 25 hosts /bin/sh running
# `stty raw -echo` and a wait; SIZE bytes (default 50 MB of digits and line
# ends) are pasted with tmux's paste-buffer; qel's VmRSS and VmHWM are read
# from /proc idle, once qel has taken no key for a second, and after the
# program has read the paste (checked byte for byte).
#   bench/relay_paste.sh path/to/qel [SIZE]
set -u
qel=$(readlink -f "${1:-build-release/qel}")
size=${2:-$((50 * 1024 * 1024))}
socket="qel-bench-paste-$$"
work=$(mktemp -d)
T() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
seq 1 100000000 | head -c "$size" > paste.txt

kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
rchar() { awk '$1 == "rchar:" { print $2 }' "/proc/$1/io"; }
shown() { T capture-pane -p -t main | grep -q -- "$1"; }
until_shown() { for _ in $(seq 600); do shown "$1" && return 0; sleep 0.1; done; return 1; }

T new-session -d -s main -x 80 -y 25 "cd '$work'; SHELL=/bin/sh '$qel' s; sleep 600"
until_shown "Activate with" || { echo "qel s did not start" >&2; exit 1; }
pid=$(pgrep -x qel -P "$(T display -p -t main '#{pane_pid}')")
T send-keys -t main "clear; stty raw -echo; while [ ! -e go ]; do sleep 0.1; done; head -c $size > got; stty sane; cmp got paste.txt && echo same-\"bytes\"" Enter
sleep 1
idle_rss=$(kb "$pid" VmRSS) idle_hwm=$(kb "$pid" VmHWM)
start=$(date +%s.%N)
T load-buffer paste.txt
T paste-buffer -r -t main
last=-1
while now=$(rchar "$pid"); [[ "$now" != "$last" ]]; do last=$now; sleep 1; done
held_rss=$(kb "$pid" VmRSS) held_hwm=$(kb "$pid" VmHWM)
touch go
until_shown same-bytes && whole=yes || whole=NO
end=$(date +%s.%N)
printf 'paste of %d bytes into a program that does not read (%s)\n' "$size" "$qel"
printf '  idle                      VmRSS %6d kB  VmHWM %6d kB\n' "$idle_rss" "$idle_hwm"
printf '  keys held, writer blocked VmRSS %6d kB  VmHWM %6d kB  (qel read %d bytes in all)\n' \
  "$held_rss" "$held_hwm" "$last"
printf '  after the program read    VmRSS %6d kB  VmHWM %6d kB  every byte in order: %s (%.1f s)\n' \
  "$(kb "$pid" VmRSS)" "$(kb "$pid" VmHWM)" "$whole" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
