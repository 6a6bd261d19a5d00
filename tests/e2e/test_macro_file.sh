#!/usr/bin/env bash
# Records a macro, stores it on F5 with the macro editor, saves it to the
# macro file, restarts QEL in the same directory and replays it from F5.
set -u
. "$(dirname "$0")/lib.sh"
SESSION=macro

# This script stops at its first failure, and has the one session: its own
# fail, screen and waits.
fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  T capture-pane -p -t "$SESSION" 2>/dev/null
  exit 1
}

screen() { T capture-pane -p -t "$SESSION"; }

# Waits up to 10 s for the text to appear on the screen.
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "\"$1\" never appeared"
}

wait_gone() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  fail "\"$1\" stayed on the screen"
}

start_qel() {
  rm -f "$WORK/rc"
  T new-session -d -s "$SESSION" -x 80 -y 25 "cd '$WORK' && '$QEL' r; echo \$? > rc; sleep 5"
  wait_for "Desk Calculator"
}

# After ESC: the program has ended with status 0.
ended_clean() {
  for _ in $(seq 50); do [ -s "$WORK/rc" ] && break; sleep 0.1; done
  [ "$(cat "$WORK/rc" 2>/dev/null)" = 0 ] || fail "exit status '$(cat "$WORK/rc" 2>/dev/null)' after ESC"
}

keys() { T send-keys -t "$SESSION" "$@"; }

start_qel
# Record: shift m, the memory-screen key (shift b), shift m.
keys '\' m
wait_for "Define Macro"
keys '\' b
wait_for "MEMORY Display Mode"
keys '\' m
wait_gone "Define Macro"
keys a
wait_gone "MEMORY Display Mode"

# Store it on F5 with the editor.
keys M
wait_for "Macro Editor (M to terminate)"
keys F5
wait_gone "Macro Editor"

# Save as qel.r0.
keys '\' M
wait_for "Macro save file number (0-9)?"
keys 0
wait_gone "Macro save file number"
for _ in $(seq 50); do [ -f "$WORK/qel.r0" ] && break; sleep 0.1; done
[ -f "$WORK/qel.r0" ] || fail "qel.r0 was not written"
line=$(sed -n 21p "$WORK/qel.r0")
[ "$line" = $'\\b\r' ] || fail "F5 line of qel.r0 is '$line'"
[ "$(sed -n 1p "$WORK/qel.r0")" = $'The color attributes:\r' ] || fail "first line of qel.r0"
[ "$(sed -n 27p "$WORK/qel.r0")" = $'End of file.\r' ] || fail "last line of qel.r0"

keys Escape
ended_clean
T kill-session -t "$SESSION" 2>/dev/null

# A new run reads the file; F5 replays the stored keys.
start_qel
screen | grep -qF "MEMORY Display Mode" && fail "memory screen before F5"
keys F5
wait_for "MEMORY Display Mode"
keys Escape
ended_clean
echo "PASS"
