#!/usr/bin/env bash
# Resident mode against hostile shell output and on terminals without an
# alternate screen, in tmux at 80 x 25: the session survives and ESC from a
# pop-up gives back the very screen (characters, attributes, character
# sets) that was there before it.
# Usage: test_resident_screen.sh path/to/qel
set -u
. "$(dirname "$0")/lib.sh"
# The screen with its attributes, the cursor and the screen in use.
screen_state() { settled "$1" -e '#{cursor_x},#{cursor_y} #{alternate_on}'; }
# pop_up_and_back SESSION WHAT: the screen before a pop-up and after ESC
# must be the same.
pop_up_and_back() {
  local before after
  before=$(screen_state "$1")
  T send-keys -t "$1" -H 1b 03
  expect "$1" " | Resident" "$2: pop-up"
  T send-keys -t "$1" 2 Enter
  sleep 0.2
  T send-keys -t "$1" Escape
  wait_gone "$1" " | Resident" || fail "$2: ESC did not pop the calculator down"
  after=$(screen_state "$1")
  [[ "$before" == "$after" ]] || { fail "$2: the screen after ESC differs"; diff <(echo "$before") <(echo "$after") | cat -v | head -20; }
}
# start SESSION [ENVIRONMENT...]: qel s hosting /bin/sh in a fresh window.
start() {
  local name=$1; shift
  T new-session -d -s "$name" -x 80 -y 25 \
    "cd '$WORK'; env $* SHELL=/bin/sh PS1='$ ' '$QEL' s; echo \"qel ended: \$?\"; sleep 60"
  expect "$name" "Activate with CTRL-ALT-C" "$name: banner"
  wait_for "$name" '$' || fail "$name: no prompt"
}
run() { T send-keys -t "$1" "$2" Enter; }
qel_rss() { ps -o rss= -p "$(ps -o pid= --ppid "$(T display -p -t "$1" '#{pane_pid}')" | head -1)" | tr -d ' '; }

# --- Hostile output ------------------------------------------------------
start hostile
run hostile "printf '\\033[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17mseventeen\\033[0m\\n'"
expect hostile "seventeen" "17-parameter SGR"
run hostile "printf '\\033[2mdim\\033[0m \\033[8mhidden\\033[0m \\033[53mover\\033[0m \\033[7mreverse\\033[K\\033[0m\\n'"
run hostile "printf 'x\\033(0lqqk\\n'"
expect hostile "over" "dim, conceal, overline"
pop_up_and_back hostile "attributes and line drawing"
# The line-drawing set stays designated after the pop-up.
run hostile "printf 'lqqk\\033(B\\n'"
sleep 0.3
T capture-pane -e -p -t hostile | grep -q $'\016lqqk' || { fail "line drawing lost after the pop-up"; T capture-pane -e -p -t hostile | cat -v | tail -5; }
run hostile clear

# A wrap pending at the last column while a program waits for a line.
run hostile "clear; printf '%79s#' ''; read x; echo got-\$x"
sleep 0.5
pop_up_and_back hostile "a wrap pending at the last column"
T send-keys -t hostile z Enter
expect hostile "got-z" "typing after the pending wrap"
[[ "$(screen hostile | sed -n 2p)" == "z" ]] || { fail "the pending wrap was lost"; screen hostile | head -3; }
run hostile clear

# A region, then a shrink to 10 rows before the line feeds.
run hostile "printf '\\033[15;20r'; sleep 1.5; printf '\\033[10H\\n\\n\\033[S'; printf '\\033[r'; echo region-survived"
sleep 0.5
T resize-window -t hostile -x 80 -y 10
expect hostile "region-survived" "region, shrink, line feeds"
T resize-window -t hostile -x 80 -y 25
sleep 0.3
# A wide character on a screen one column wide.
run hostile "clear; sleep 1.5; printf '\\345\\277\\213\\n'; echo"
sleep 0.5
T resize-window -t hostile -x 1 -y 25
sleep 2
T resize-window -t hostile -x 80 -y 25
sleep 0.3
run hostile "clear; echo wide-survived"
expect hostile "wide-survived" "a wide character at one column"
# REP before any character.
run hostile "clear; printf '\\033[b'; echo rep-survived"
expect hostile "rep-survived" "REP with no character before it"
# A flood of output, then a prompt to pop up over.
run hostile "clear; yes 'flooding the pane' | head -n 200000; echo flood-done"
expect hostile "flood-done" "a flood of output" 30
pop_up_and_back hostile "after the flood"
# A flood of cursor-position queries while the calculator is up: memory
# stays flat and the shell is not typed at for ages afterwards.
rss_before=$(qel_rss hostile)
run hostile "clear; sleep 1; yes \"\$(printf '\\033[6n')\" | head -c 5000000 | tr -d '\\n'; printf '\\033[2J\\033[Hqueries-done\\n'"
T send-keys -t hostile -H 1b 03
expect hostile " | Resident" "pop-up during the query flood"
sleep 8
rss_after=$(qel_rss hostile)
T send-keys -t hostile Escape
expect hostile "queries-done" "the query flood ends" 30
(( rss_after - rss_before < 8000 )) || fail "memory grew by $((rss_after - rss_before)) KB over the query flood"
sleep 1
T send-keys -t hostile C-u
run hostile "clear; echo alive"
expect hostile "alive" "the shell after the query flood" 5
run hostile "exit 0"
expect hostile "qel ended: 0" "the session survives to its end"

# --- Terminals without an alternate screen ---------------------------
for term in linux vt100 vt220; do
  start "$term" TERM=$term
  run "$term" "echo hello from $term"
  expect "$term" "hello from $term" "$term: the shell runs"
  pop_up_and_back "$term" "TERM=$term, over a prompt"
  run "$term" "exit 0"
  expect "$term" "qel ended: 0" "$term: the end"
done

if (( failures )); then echo "$failures failure(s)"; exit 1; fi
echo "resident screen: all passed"
