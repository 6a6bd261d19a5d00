#!/usr/bin/env bash
# The README's tmux binding, in a real tmux client: an inner tmux server's
# client runs attached inside a detached outer server. Prefix C opens QEL in
# an 80 x 25 pop-up (all 25 rows, no size notice), ESC closes it and the
# pane is as it was.
# Usage: test_tmux_popup.sh path/to/qel
set -u
QEL=$(readlink -f "$1")
README=$(dirname "$(readlink -f "$0")")/../../README.md
OUTER="qel-popup-outer-$$"
INNER="qel-popup-inner-$$"
WORK=$(mktemp -d)
failures=0
# The outer server has no configuration; the inner one has the README's.
O() { tmux -L "$OUTER" -f /dev/null "$@"; }
I() { tmux -L "$INNER" -f "$WORK/tmux.conf" "$@"; }
cleanup() { I kill-server 2>/dev/null; O kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The outer pane without the inner client's status line, whose clock moves.
screen() { O capture-pane -p -t outer | grep -v '^\[inner\]'; }
wait_for() {
  local tries=100
  while (( tries-- > 0 )); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

# The binding as the README gives it (with its continuation line).
sed -n '/^    bind-key C display-popup/,/qel$/s/^    //p' "$README" > "$WORK/tmux.conf"
grep -q "display-popup -E" "$WORK/tmux.conf" || { echo "FAIL: no binding in the README"; exit 1; }
mkdir "$WORK/bin" && ln -s "$QEL" "$WORK/bin/qel"

O new-session -d -s outer -x 100 -y 30 \
  "cd '$WORK'; env PATH='$WORK/bin:$PATH' tmux -L '$INNER' -f '$WORK/tmux.conf' new-session -s inner"
# The inner server comes up once the outer pane has started it.
tries=200
until I has-session -t inner 2>/dev/null || (( --tries == 0 )); do sleep 0.05; done
I set -s escape-time 10 2>/dev/null
I send-keys -t inner 'echo pane-before' Enter
wait_for "pane-before" || fail "the inner client's pane"
# The shell's output and its next prompt settle before the picture is taken.
settled() {
  local last now tries=40
  last=$(screen)
  while (( tries-- > 0 )); do
    sleep 0.2
    now=$(screen)
    [ "$now" = "$last" ] && break
    last=$now
  done
}
settled
before=$(screen)

O send-keys -t outer C-b C
wait_for "QEL Desk Calculator" || { fail "prefix C did not open QEL"; screen; }
sleep 0.3
shown=$(screen)
grep -q "needs a terminal of at least" <<<"$shown" && fail "the pop-up is smaller than 80 x 25"
# Frame top and bottom both on the screen: 25 rows, 80 columns.
top=$(grep -n "╔" <<<"$shown" | head -n 1 | cut -d: -f1)
bottom=$(grep -n "╚" <<<"$shown" | head -n 1 | cut -d: -f1)
[ -n "$top" ] && [ -n "$bottom" ] && [ $((bottom - top + 1)) -eq 25 ] || fail "the frame is not 25 rows: $top..$bottom"
width=$(grep "╔" <<<"$shown" | head -n 1 | sed 's/^.*\(╔.*╗\).*$/\1/' | wc -m)
# The frame stands in columns 0 to 78.
[ "$width" -eq 80 ] || fail "the frame is not 79 columns wide ($((width - 1)))"
O send-keys -t outer 3 Enter 4 +
wait_for "7.00" || fail "3 ENTER 4 + in the pop-up"

O send-keys -t outer Escape
tries=100
while screen | grep -qF "QEL Desk Calculator" && (( --tries > 0 )); do sleep 0.05; done
(( tries > 0 )) || fail "ESC did not close the pop-up"
settled
after=$(screen)
[ "$after" = "$before" ] || { fail "the pane changed under the pop-up"; diff <(echo "$before") <(echo "$after"); }

if (( failures > 0 )); then
  echo "$failures failure(s)"
  exit 1
fi
echo "pop-up binding: all passed"
