#!/usr/bin/env python3
"""Dense output through the resident relay and its peers, paired rounds.

Three workloads, each printed by `cat` (or run, for seq) from /bin/sh:
  seq 1 2000000;
  SIZE MB of mixed text: SGR colour changes, UTF-8 (accents, box lines,
      CJK) and line feeds every 40-120 columns (a 1 MB block repeated);
  SIZE MB of random bytes.
Five ways to print them, each round running all five in turn:
  bare pty reader   the shell in an 80 x 25 pseudo-terminal of ours, read
                    as fast as it comes;
  plain two-hop     the same through bench/two_hop.c, a pseudo-terminal copier
                    without a screen model;
  qel s             the same through `qel s`;
  tmux detached     tmux -L ... new-session -d -x 80 -y 25, until the
                    command's end is signalled with wait-for;
  screen detached   screen -D -m, until it ends.
Times run from the command's echo (ours) or from the start (the detached
peers) to the end marker or the end. Each figure is the median over the
rounds of the time divided by the same round's bare time. CPU per byte:
utime + stime of the copier and of qel over the run (/proc/PID/stat) by
the bytes that reached our terminal.

Usage: bench/throughput_bench.py QEL TWO_HOP [ROUNDS]   (SIZE_MB, default 200)
For a quicker look, ONLY=seq,mixed,random picks workloads and NO_PEERS=1
leaves out tmux and screen; OTHER=NAME=PATH,... adds other builds of qel
(each run as `PATH s`) to every round, to set two builds side by side.
Besides the table: each `qel s` against the plain copy, as the ratio of
their median times.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QEL = os.path.abspath(sys.argv[1])
TWO_HOP = os.path.abspath(sys.argv[2])
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 20
# relay_bench reads its own arguments when imported.
sys.argv = sys.argv[:1]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relay_bench import Terminal, env  # noqa: E402
SIZE = int(os.environ.get("SIZE_MB", "200")) * 1024 * 1024
TICK = os.sysconf("SC_CLK_TCK")


def mixed_block():
    words = ["the", "shell", "output", "résumé", "naïve", "Größe", "─────", "│", "┌──┐", "日本語", "表示",
             "values", "0x1F", "ok", "→", "ß", "€", "…", "terminal", "déjà", "vu", "123456"]
    sgr = ["\x1b[0m", "\x1b[1m", "\x1b[31m", "\x1b[1;32m", "\x1b[38;5;208m", "\x1b[38;2;10;20;30m",
           "\x1b[7m", "\x1b[0;4m", "\x1b[44m", "\x1b[m"]
    r = random.Random(21)
    out, column, line, size = [], 0, 80, 0
    while size < 1 << 20:
        part = (r.choice(sgr) if r.randrange(4) == 0 else "") + r.choice(words) + " "
        column += len(part)
        if column >= line:
            part += "\n"
            column, line = 0, r.randrange(40, 121)
        out.append(part)
        size += len(part.encode())
    return "".join(out).encode()


def make_files(folder):
    mixed, noise = os.path.join(folder, "mixed"), os.path.join(folder, "random")
    block = mixed_block()
    with open(mixed, "wb") as f:
        for _ in range(SIZE // len(block) + 1):
            f.write(block)
    with open(noise, "wb") as f:
        left = SIZE
        while left > 0:
            f.write(os.urandom(min(left, 1 << 24)))
            left -= 1 << 24
    every = [("seq", "seq 1 2000000", "seq 1 2000000"),
             ("mixed", f"{SIZE >> 20} MB mixed SGR/UTF-8 text", f"cat {mixed}"),
             ("random", f"{SIZE >> 20} MB random bytes", f"cat {noise}")]
    only = os.environ.get("ONLY", "seq,mixed,random").split(",")
    return [(name, command) for key, name, command in every if key in only]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def prompt(term):
    term.send(b"echo REA''DY\r")
    term.wait_for(b"READY")
    term.drain(0.2)


def timed(term, command):
    term.send(f"{command}; echo EN''D_OF_RUN\r".encode())
    term.wait_for(b"EN''D_OF_RUN", timeout=20)
    before, cpu = term.bytes - len(term.seen), cpu_seconds(term.pid)
    start = time.monotonic()
    end = term.wait_for(b"END_OF_RUN", timeout=600)
    return end - start, cpu_seconds(term.pid) - cpu, term.bytes - len(term.seen) - before


def hosted(argv, command, ready=None):
    term = Terminal(argv, env())
    try:
        if ready:
            term.wait_for(ready)
        prompt(term)
        return timed(term, command)
    finally:
        term.send(b"exit\r")
        term.close()


def tmux(command):
    socket = f"throughput-{os.getpid()}"
    base = ["tmux", "-L", socket, "-f", "/dev/null"]
    start = time.monotonic()
    subprocess.run(base + ["new-session", "-d", "-x", "80", "-y", "25",
                           f"{command}; tmux -L {socket} -f /dev/null wait-for -S done; sleep 10"], check=True)
    subprocess.run(base + ["wait-for", "done"], check=True)
    seconds = time.monotonic() - start
    subprocess.run(base + ["kill-server"], stderr=subprocess.DEVNULL)
    return seconds, None, None


def screen(command):
    start = time.monotonic()
    subprocess.run(["screen", "-c", "/dev/null", "-D", "-m", "-S", f"throughput-{os.getpid()}",
                    "/bin/sh", "-c", command], check=True, env=dict(env(), TERM="xterm-256color"))
    return time.monotonic() - start, None, None


def attempt(run, command, tries=3):
    """A run again when one stalls (a lost echo on a busy machine)."""
    for left in range(tries - 1, -1, -1):
        try:
            return run(command)
        except (TimeoutError, EOFError) as e:
            if left == 0:
                raise
            print(f"  (again after {type(e).__name__})", file=sys.stderr, flush=True)


def main():
    peers = [("bare pty reader", lambda c: hosted(["/bin/sh"], c)),
             ("plain two-hop copy", lambda c: hosted([TWO_HOP], c)),
             ("qel s", lambda c: hosted([QEL, "s"], c, b"Installed in background.")),
             ("tmux detached", tmux if shutil.which("tmux") else None),
             ("screen detached", screen if shutil.which("screen") else None)]
    if os.environ.get("NO_PEERS"):
        peers = peers[:3]
    qels = ["qel s"]
    for other in filter(None, os.environ.get("OTHER", "").split(",")):
        name, path = other.split("=", 1)
        run = (lambda p: lambda c: hosted([os.path.abspath(p), "s"], c, b"Installed in background."))(path)
        peers.append((name, run))
        qels.append(name)
    peers = [p for p in peers if p[1]]
    with tempfile.TemporaryDirectory() as folder:
        workloads = make_files(folder)
        print(f"{ROUNDS} paired rounds; times as a multiple of the same round's bare pty reader")
        rows, cpu_rows = [], []
        for name, command in workloads:
            times = {p: [] for p, _ in peers}
            cpu = {p: [] for p, _ in peers}
            for round_ in range(ROUNDS):
                order = peers[round_ % len(peers):] + peers[:round_ % len(peers)]
                for peer, run in order:
                    seconds, used, count = attempt(run, command)
                    times[peer].append(seconds)
                    if used is not None:
                        cpu[peer].append(used * 1e9 / count)
            bare = times["bare pty reader"]
            cells = [f"{statistics.median(bare):.3f} s"]
            for peer, _ in peers[1:]:
                ratios = [t / b for t, b in zip(times[peer], bare)]
                cells.append(f"{statistics.median(ratios):.2f}x")
            # Against the copy: the ratio of the two medians, which a slow
            # round of either moves less than it moves their ratio in it.
            copy = statistics.median(times["plain two-hop copy"])
            for q in qels:
                cells.append(f"{statistics.median(times[q]) / copy:.2f}")
            rows.append((name, cells))
            cpu_rows.append((name, [f"{statistics.median(cpu[p]):.1f}" for p in ["plain two-hop copy"] + qels]))
            print(f"  {name}: " + ", ".join(f"{p} {c}" for (p, _), c in zip(peers, cells)) + "; / copy: " +
                  ", ".join(f"{q} {c}" for q, c in zip(qels, cells[len(peers):])), flush=True)
        print()
        print("| workload | " + " | ".join(p for p, _ in peers) + " | " + " | ".join(f"{q} / copy" for q in qels) + " |")
        print("|---|" + "---|" * (len(peers) + len(qels)))
        for name, cells in rows:
            print(f"| {name} | " + " | ".join(cells) + " |")
        print()
        print("CPU per byte (ns, median of the rounds; utime + stime over the bytes)")
        print("| workload | plain two-hop copy | " + " | ".join(qels) + " |")
        print("|---|" + "---|" * (1 + len(qels)))
        for name, cells in cpu_rows:
            print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
