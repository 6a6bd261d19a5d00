#!/usr/bin/env bash
# qel s inside the shell that qel s hosts: refused with one line and exit
# status 2, unless QEL_RESIDENT is unset; plain qel inside works.
# Usage: test_resident_nesting.sh path/to/qel
set -u
. "$(dirname "$0")/lib.sh"

T new-session -d -s main -x 80 -y 25 "cd '$WORK'; SHELL=/bin/sh '$QEL' s; echo \"outer qel ended: \$?\"; sleep 60"
expect main "Activate with CTRL-ALT-C" "banner"
expect_prompt main "" "the hosted shell"
pid=$(shell_number main QEL_RESIDENT)
[[ -n "$pid" && "$(ps -o comm= -p "$pid")" == qel ]] || fail "QEL_RESIDENT does not name qel: '$pid'"

# Refused: one line on standard error, exit status 2, the terminal as it was.
T send-keys -t main "clear; stty -g > before.txt; '$QEL' s 2> refusal.txt; echo \"status \$?\"; wc -l < refusal.txt; stty -g > after.txt; cmp -s before.txt after.txt && echo settings-same" Enter
expect main "settings-same" "the refusal leaves the line settings"
screen main | grep -qx "status 2" || fail "nested qel s: exit status $(screen main | grep '^status')"
screen main | grep -qx "1" || fail "nested qel s: more than one line"
grep -qF "qel: already resident in this shell (QEL_RESIDENT=$pid); unset QEL_RESIDENT to start another" refusal.txt ||
  fail "nested qel s: message '$(cat refusal.txt)'"
screen main | grep -qF "Activate with" && fail "nested qel s printed its banner"

# Plain qel inside works and ends with ESC.
T send-keys -t main "clear; '$QEL' r; echo \"plain status \$?\"" Enter
expect main "ESC to Quit" "plain qel inside resident mode"
T send-keys -t main Escape
expect main "plain status 0" "plain qel inside: ESC"

# Forced by unsetting QEL_RESIDENT: a second layer starts, and ends with
# its shell.
T send-keys -t main "clear; env -u QEL_RESIDENT SHELL=/bin/sh '$QEL' s; echo \"inner status \$?\"" Enter
expect main "Activate with CTRL-ALT-C" "forced nesting"
# The inner shell's prompt comes below the inner banner, once it has started.
expect_prompt main "" "the inner shell"
clear_screen main
inner=$(shell_number main QEL_RESIDENT)
[[ -n "$inner" && "$inner" != "$pid" ]] || fail "the inner shell's QEL_RESIDENT: '$inner'"
T send-keys -t main 'exit 5' Enter
expect main "inner status 5" "the inner layer ends with its shell"
T send-keys -t main 'exit 0' Enter
expect main "outer qel ended: 0" "the outer layer ends"

if (( failures )); then echo "$failures failure(s)"; exit 1; fi
echo "resident nesting: all passed"
