#!/usr/bin/env bash
# qel in a detached tmux at 80 x 25 with hostile files and printers: a FIFO
# or a link to /dev/zero named qel.r0 still lets the calculator start at
# once (they count as no file), and a printer command that sleeps never
# holds the calculator when the tape goes off. Each pane runs on its own
# tmux server.
set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/qel" >&2
  exit 2
fi
QEL=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket="qel-hostile-$$"
tmx() { tmux -L "$socket" -f /dev/null -u "$@"; }
cleanup() {
  tmx kill-server 2>/dev/null
  # The printer commands this test started, by the ids they wrote.
  if [ -f "$work/printer/pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null; done < "$work/printer/pids"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

term=screen-256color
infocmp "$term" >/dev/null 2>&1 || term=screen

# The pane: run qel r in the record directory (exit code kept), then stay.
cat > "$work/pane.sh" <<'PANE'
#!/bin/sh
# $1 record directory, $2 qel, $3 TERM for qel
cd "$1" || exit 1
TERM=$3 "$2" r 2> stderr
echo "rc=$?" > rc
exec sleep 600
PANE

start() {  # start NAME [VAR=VALUE]: a session running qel r in $work/NAME
  tmx new-session -d -s "$1" -x 80 -y 25 env ${2:+"$2"} sh "$work/pane.sh" "$work/$1" "$QEL" "$term"
}
screen_has() { tmx capture-pane -p -t "$1" | grep -qF -- "$2"; }
screen_lacks() { ! screen_has "$1" "$2"; }
exited() { grep -q '^rc=0$' "$work/$1/rc" 2>/dev/null; }
# wait_until SECONDS COMMAND...: true once COMMAND succeeds.
wait_until() {
  local tries=$(( $1 * 10 ))
  shift
  while [ $tries -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

for name in fifo zero; do
  mkdir -p "$work/$name"
done
mkfifo "$work/fifo/qel.r0"
ln -s /dev/zero "$work/zero/qel.r0"
for name in fifo zero; do
  start "$name"
  if wait_until 10 screen_has "$name" "Desk Calculator"; then
    tmx send-keys -t "$name" Escape
    if wait_until 5 exited "$name"; then pass "qel r starts over qel.r0 as a $name and exits 0"
    else fail "qel r over a $name did not exit 0 after ESC ($(cat "$work/$name/rc" 2>/dev/null))"; fi
  else
    fail "qel r over qel.r0 as a $name never showed the calculator"
  fi
done

# Tape on and off twice into a command that sleeps 20 s: each change shows
# at once, and ESC leaves at once.
mkdir -p "$work/printer"
start printer "QEL_LPT1=|echo \$\$ >> '$work/printer/pids'; exec sleep 20"
if wait_until 10 screen_has printer "Desk Calculator"; then
  ok=1
  for round in 1 2; do
    tmx send-keys -t printer '\' h t
    wait_until 3 screen_has printer "Print On" || { fail "tape on, round $round, not shown within 3 s"; ok=0; break; }
    tmx send-keys -t printer '\' h t
    wait_until 3 screen_lacks printer "Print On" || { fail "tape off, round $round, held the calculator"; ok=0; break; }
  done
  [ $ok = 1 ] && pass "tape on and off twice into |sleep 20 within the time bound"
  tmx send-keys -t printer Escape
  wait_until 3 exited printer && pass "ESC after printing leaves at once" || fail "ESC after printing did not leave within 3 s"
else
  fail "qel r with a printer command never showed the calculator"
fi

[ $failures -eq 0 ] || exit 1
