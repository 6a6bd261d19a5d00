# Set-up and helpers shared by the end-to-end scripts, sourced first thing
# by each (`. "$(dirname "$0")/lib.sh"`), with the script's own arguments:
# $1 is the qel to test.
#
# Every script drives qel on a tmux server of its own, named after the
# script and its process id, started without any configuration
# (-f /dev/null) and killed, alone, when the script ends. The server keeps
# the environment it was started with, so settings such as ASAN_OPTIONS and
# UBSAN_OPTIONS reach the qel in every pane.

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/qel" >&2
  exit 2
fi
QEL=$(readlink -f "$1")

# test_hot_key_forms.sh: qel-hot-key-forms-PID.
SOCKET=$(basename "$0" .sh)
SOCKET="qel-${SOCKET#test_}"
SOCKET="${SOCKET//_/-}-$$"
WORK=$(mktemp -d)
T() { tmux -L "$SOCKET" -f /dev/null "$@"; }
# A script with more to clear away defines its own cleanup.
cleanup() { T kill-server 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
T -V >/dev/null 2>&1 || { echo "FAIL: tmux is not installed"; exit 1; }
cd "$WORK" || exit 1

# The terminal type for qel in a pane: tmux's own, where it is known.
term=screen-256color
infocmp "$term" >/dev/null 2>&1 || term=screen

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

screen() { T capture-pane -p -t "$1"; }
# wait_for SESSION TEXT [SECONDS]: until TEXT is on the screen (5 s at most).
wait_for() {
  local tries=$(( ${3:-5} * 20 ))
  while (( tries-- > 0 )); do
    screen "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  return 1
}
# wait_gone SESSION TEXT: until TEXT has left the screen (5 s at most).
wait_gone() {
  local tries=100
  while (( tries-- > 0 )); do
    screen "$1" | grep -qF -- "$2" || return 0
    sleep 0.05
  done
  return 1
}
# expect SESSION TEXT WHAT [SECONDS]: wait_for, or a failure with the screen.
expect() { wait_for "$1" "$2" "${4:-5}" || { fail "$3: no '$2' on the screen"; screen "$1"; }; }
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
# settled SESSION [CAPTURE-FLAG [FORMAT]]: the screen (capture-pane -p with
# CAPTURE-FLAG, e.g. -e for the attributes) and FORMAT (the cursor unless
# given), once they have stopped changing.
settled() {
  local last="" now format='#{cursor_x},#{cursor_y}'
  [ $# -ge 3 ] && format=$3
  for _ in $(seq 40); do
    now="$(T capture-pane ${2:+"$2"} -p -t "$1"; T display -p -t "$1" "$format")"
    [[ "$now" == "$last" ]] && { printf '%s\n' "$now"; return; }
    last=$now
    sleep 0.05
  done
  printf '%s\n' "$now"
}
# The hot key, Ctrl-Alt-C, as a terminal sends it.
hot_key_c() { T send-keys -t "$1" -H 1b 03; }
# shell_number SESSION NAME: types `echo "NAME=$NAME."` into the session's
# shell and prints the number once the output line (not the typed command)
# shows it; nothing after 5 s.
shell_number() {
  T send-keys -t "$1" "echo \"$2=\$$2.\"" Enter
  local tries=100 got
  while (( tries-- > 0 )); do
    got=$(screen "$1" | sed -n "s/^$2=\([0-9][0-9]*\)\.\$/\1/p" | tail -1)
    [[ -n "$got" ]] && { echo "$got"; return 0; }
    sleep 0.05
  done
  return 1
}
