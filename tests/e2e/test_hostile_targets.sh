#!/usr/bin/env bash
# qel in a detached tmux at 80 x 25 with hostile files and printers: a FIFO
# or a link to /dev/zero named qel.r0 still lets the calculator start at
# once (they count as no file), and a printer command that sleeps never
# holds the calculator when the tape goes off. Each pane runs on its own
# tmux server.
set -u
. "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
# The shared cleanup, and the printer commands too.
cleanup() {
  T kill-server 2>/dev/null
  # The printer commands this test started, by the ids they wrote.
  if [ -f "$WORK/printer/pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null; done < "$WORK/printer/pids"
  fi
  rm -rf "$WORK"
}

# The pane: run qel r in the record directory (exit code kept), then stay.
cat > "$WORK/pane.sh" <<'PANE'
#!/bin/sh
# $1 record directory, $2 qel, $3 TERM for qel
cd "$1" || exit 1
TERM=$3 "$2" r 2> stderr
echo "rc=$?" > rc
exec sleep 600
PANE

start() {  # start NAME [VAR=VALUE]: a session running qel r in $WORK/NAME
  T new-session -d -s "$1" -x 80 -y 25 env ${2:+"$2"} sh "$WORK/pane.sh" "$WORK/$1" "$QEL" "$term"
}
screen_has() { T capture-pane -p -t "$1" | grep -qF -- "$2"; }
screen_lacks() { ! screen_has "$1" "$2"; }
exited() { grep -q '^rc=0$' "$WORK/$1/rc" 2>/dev/null; }

for name in fifo zero; do
  mkdir -p "$WORK/$name"
done
mkfifo "$WORK/fifo/qel.r0"
ln -s /dev/zero "$WORK/zero/qel.r0"
for name in fifo zero; do
  start "$name"
  if wait_until 10 screen_has "$name" "Desk Calculator"; then
    T send-keys -t "$name" Escape
    if wait_until 10 exited "$name"; then pass "qel r starts over qel.r0 as a $name and exits 0"
    else fail "qel r over a $name did not exit 0 after ESC ($(cat "$WORK/$name/rc" 2>/dev/null))"; fi
  else
    fail "qel r over qel.r0 as a $name never showed the calculator"
  fi
done

# Tape on and off twice into a command that sleeps 20 s: each change shows
# at once, and ESC leaves at once.
mkdir -p "$WORK/printer"
start printer "QEL_LPT1=|echo \$\$ >> '$WORK/printer/pids'; exec sleep 20"
if wait_until 10 screen_has printer "Desk Calculator"; then
  ok=1
  for round in 1 2; do
    T send-keys -t printer '\' h t
    wait_until 3 screen_has printer "Print On" || { fail "tape on, round $round, not shown within 3 s"; ok=0; break; }
    T send-keys -t printer '\' h t
    wait_until 3 screen_lacks printer "Print On" || { fail "tape off, round $round, held the calculator"; ok=0; break; }
  done
  [ $ok = 1 ] && pass "tape on and off twice into |sleep 20 within the time bound"
  T send-keys -t printer Escape
  wait_until 3 exited printer && pass "ESC after printing leaves at once" || fail "ESC after printing did not leave within 3 s"
else
  fail "qel r with a printer command never showed the calculator"
fi

[ $failures -eq 0 ] || exit 1
