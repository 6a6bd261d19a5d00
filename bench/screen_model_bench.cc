// The shell-screen model alone on dense output: three workloads fed
// straight into an 80 x 25 ScreenModel in 16 KB pieces (the relay's read
// size), bytes per second. Instructions per byte, repeatably:
//   QEL_BENCH_MB=2 valgrind --tool=callgrind screen_model_bench --benchmark_min_time=0
// and the inclusive count of ScreenModel::feed.
//   seq     what `seq 1 2000000` prints through a terminal (CR LF lines);
//   mixed   text with SGR colour changes, UTF-8 (accents, box lines, CJK)
//           and a line feed every 40-120 columns;
//   random  bytes from a fixed-seed generator.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "vt/screen_model.h"

namespace {
constexpr std::size_t kPiece = 16 * 1024;

// The size of the mixed and random workloads: 32 MB, or QEL_BENCH_MB (a
// smaller one for callgrind).
std::size_t workload_size() {
  const char* mb = std::getenv("QEL_BENCH_MB");
  long n = mb ? std::atol(mb) : 0;
  return static_cast<std::size_t>(n > 0 ? n : 32) * 1024 * 1024;
}

std::string seq_output() {
  std::string out;
  for (int i = 1; i <= 2000000; ++i) {
    out += std::to_string(i);
    out += "\r\n";
  }
  return out;
}

std::string mixed_text(std::size_t size) {
  static const char* const kWords[] = {
      "the", "shell", "output", "résumé", "naïve", "Größe", "─────", "│", "┌──┐", "日本語", "表示",
      "values", "0x1F", "ok", "→", "ß", "€", "…", "terminal", "déjà", "vu", "123456",
  };
  static const char* const kSgr[] = {"\x1b[0m", "\x1b[1m", "\x1b[31m", "\x1b[1;32m", "\x1b[38;5;208m",
                                     "\x1b[38;2;10;20;30m", "\x1b[7m", "\x1b[0;4m", "\x1b[44m", "\x1b[m"};
  std::mt19937 random(21);
  std::string out;
  std::size_t column = 0, line = 80;
  while (out.size() < size) {
    if (random() % 4 == 0) out += kSgr[random() % std::size(kSgr)];
    const char* word = kWords[random() % std::size(kWords)];
    out += word;
    out += ' ';
    column += std::char_traits<char>::length(word) + 1;
    if (column >= line) {
      out += "\r\n";
      column = 0;
      line = 40 + random() % 81;
    }
  }
  return out;
}

std::string random_bytes(std::size_t size) {
  std::mt19937_64 random(21);
  std::string out(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t v = random();
    for (int b = 0; b < 8; ++b) out[i + static_cast<std::size_t>(b)] = static_cast<char>(v >> (8 * b));
  }
  return out;
}

void feed_all(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    ScreenModel model(25, 80);
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      std::size_t n = std::min(kPiece, bytes.size() - at);
      model.feed(bytes.data() + at, n);
      (void)model.take_replies();
    }
    benchmark::DoNotOptimize(model.cell(0, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ModelSeq(benchmark::State& state) {
  static const std::string bytes = seq_output();
  feed_all(state, bytes);
}

void BM_ModelMixedText(benchmark::State& state) {
  static const std::string bytes = mixed_text(workload_size());
  feed_all(state, bytes);
}

void BM_ModelRandomBytes(benchmark::State& state) {
  static const std::string bytes = random_bytes(workload_size());
  feed_all(state, bytes);
}
}  // namespace

BENCHMARK(BM_ModelSeq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelMixedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRandomBytes)->Unit(benchmark::kMillisecond);
