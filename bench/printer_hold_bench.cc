// How long a stuck printer holds the calculator. A headless calculator
// prints through the Linux ports to printers that stop taking bytes: a FIFO
// whose reader never reads, a command that never reads (`sleep 1000`) and
// a command that reads one byte a second. For each: the tape goes on,
// tape entries (ENTER) go out until the printer is full and well beyond,
// the tape goes off and the five print-outs go out with the tape off; then,
// on a fresh printer, the tape stops a few entries short of full and
// the five print-outs go out with the tape on (they fill it), the tape goes
// off, and the five print-outs go out again with the tape off (each on a
// stream of its own). Every operation is timed from its first key to the
// end of its last; the table shows the longest of each kind over RUNS runs,
// and the most reports (bells) one tape entry and one print-out gave.
//   printer_hold_bench [RUNS]     (default 3)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "ports_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 4000;  // about 120 KB of tape, twice what a pipe holds

struct Holds {
  int entries_before_full = -1;  // tape entries written before the first report
  double entry_ms = 0;           // the longest tape entry
  double on_ms = 0, off_ms = 0;  // the longest print-out, tape on and off
  int entry_reports = 0, on_reports = 0, off_reports = 0;  // the most bells of one
  double toggle_ms = 0;          // the longest tape on or off
};

// Runs `keys` and returns how long they held the calculator in ms; `reports`
// gets the bells they rang.
double hold(PortsCalc& c, std::string_view keys, int* reports = nullptr) {
  int bells = c.platform.bells;
  auto start = Clock::now();
  c.type(keys);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (reports) *reports = c.platform.bells - bells;
  return ms;
}

void print_outs(PortsCalc& c, double* longest, int* most_reports) {
  for (char key : std::string_view("12345")) {
    int reports = 0;
    *longest = std::max(*longest, hold(c, std::string("\\hr") + key, &reports));
    *most_reports = std::max(*most_reports, reports);
  }
}

// The tape: on, entries far beyond what the printer takes, off; then the
// print-outs with the tape off, each on a stream of its own.
void measure_entries(Holds& h) {
  PortsCalc c;
  h.toggle_ms = std::max(h.toggle_ms, hold(c, "\\ht"));
  if (!c.s.print_on) {
    std::fprintf(stderr, "the tape did not go on: %s\n", c.message().c_str());
    return;
  }
  for (int i = 0; i < kEntries; ++i) {
    int reports = 0;
    h.entry_ms = std::max(h.entry_ms, hold(c, "=", &reports));
    h.entry_reports = std::max(h.entry_reports, reports);
    if (reports && h.entries_before_full < 0) h.entries_before_full = i;
  }
  h.toggle_ms = std::max(h.toggle_ms, hold(c, "\\ht"));
  print_outs(c, &h.off_ms, &h.off_reports);
}

// The print-outs on a printer that fills up while they print: the tape
// goes on and stops a few entries short of full, so that the print-outs
// with the tape on meet the full printer; then the tape goes off and they
// print again, each on a stream of its own.
void measure_print_outs(Holds& h) {
  PortsCalc c;
  hold(c, "\\ht");
  for (int i = 0; i < h.entries_before_full - 10; ++i) c.type("=");
  print_outs(c, &h.on_ms, &h.on_reports);
  h.toggle_ms = std::max(h.toggle_ms, hold(c, "\\ht"));
  print_outs(c, &h.off_ms, &h.off_reports);
}

// Ends the commands that wrote their process ids to `file`, after giving
// the last one started time to write its id. A command that reads slowly
// would otherwise read what it was sent for hours.
void end_commands(const std::string& file) {
  usleep(300 * 1000);
  std::ifstream in(file);
  for (long pid; in >> pid;) {
    if (pid > 1) kill(static_cast<pid_t>(pid), SIGTERM);  // never a process group, never init
  }
  unlink(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  char pattern[] = "/tmp/qel-printer-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern, fifo = dir + "/fifo", pids = dir + "/pids";
  if (mkfifo(fifo.c_str(), 0600) != 0) return 1;
  const std::string record = "|echo $$ >> '" + pids + "'; ";
  struct Printer {
    const char* name;
    std::string target;
  };
  const Printer printers[] = {
      {"FIFO, reader never reads", fifo},
      // The names are Markdown table cells: a bar is escaped.
      {"\\|sleep 1000", record + "exec sleep 1000"},
      {"\\|reads 1 byte a second", record + "while [ \"$(dd bs=1 count=1 status=none | wc -c)\" -eq 1 ]; do sleep 1; done"},
  };

  std::printf("%d runs, %d tape entries each; the longest hold of each kind, in ms\n\n", runs, kEntries);
  std::printf("| printer                  | entries before full | tape entry | print-out, tape on | print-out, tape off | tape on/off | reports per entry | per print-out |\n");
  std::printf("|--------------------------|--------------------:|-----------:|-------------------:|--------------------:|------------:|------------------:|--------------:|\n");
  for (const Printer& printer : printers) {
    setenv("QEL_LPT1", printer.target.c_str(), 1);
    Holds h;
    for (int run = 0; run < runs; ++run) {
      for (void (*phase)(Holds&) : {measure_entries, measure_print_outs}) {
        // A FIFO's reader that is there and never reads; a new one for each
        // phase, so that each starts on an empty pipe.
        int reader = printer.target == fifo ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        phase(h);
        if (reader >= 0) close(reader);
        end_commands(pids);
      }
    }
    std::printf("| %-24s | %19d | %10.1f | %18.1f | %19.1f | %11.1f | %17d | %13d |\n", printer.name,
                h.entries_before_full, h.entry_ms, h.on_ms, h.off_ms, h.toggle_ms, h.entry_reports,
                std::max(h.on_reports, h.off_reports));
  }
  unlink(fifo.c_str());
  rmdir(dir.c_str());
  return 0;
}
