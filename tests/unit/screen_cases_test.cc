// Key scripts as data: each case in tests/screens is a file of keys and the
// 80 x 25 screen they leave, typed into a fresh headless calculator. With
// QEL_UPDATE_SCREENS=1 in the environment the expected files are written
// from what the calculator shows instead of compared (see the README there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless.h"
#include "platform/terminal/cp437.h"
#include "vt/utf8.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, KeyCode>& named_keys() {
  static const std::map<std::string, KeyCode> names = {
      {"ESC", key::escape}, {"Enter", key::enter},         {"Tab", key::tab},         {"BS", key::backspace},
      {"Space", ' '},       {"lt", '<'},                   {"Up", key::up},           {"Down", key::down},
      {"Left", key::left},  {"Right", key::right},         {"Home", key::home},       {"End", key::end},
      {"PgUp", key::page_up}, {"PgDn", key::page_down},    {"Ins", key::ins},         {"Del", key::del},
      {"CtrlHome", key::ctrl_home}, {"CtrlEnd", key::ctrl_end}, {"CtrlLeft", key::ctrl_left},
      {"CtrlRight", key::ctrl_right},
  };
  return names;
}

// A named key between angle brackets: one of named_keys(), F1 to F10, or a
// code as 0xNN.
std::optional<KeyCode> named_key(const std::string& name) {
  if (auto it = named_keys().find(name); it != named_keys().end()) return it->second;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 10 && name == "F" + std::to_string(n)) return static_cast<KeyCode>(key::f1 + n - 1);
  }
  if (name.size() == 4 && name.starts_with("0x")) {
    char* end = nullptr;
    long v = std::strtol(name.c_str() + 2, &end, 16);
    if (end && *end == 0) return static_cast<KeyCode>(v);
  }
  return std::nullopt;
}

struct Script {
  std::vector<KeyCode> keys;
  int entry_style = 1;
  std::string error;  // a fault in the file, "" when it read cleanly
};

// Lines starting with ';' are comments; "; entry: algebraic" chooses the
// entry style. Every other character is one key, line ends are not keys.
Script read_script(const fs::path& path) {
  Script script;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.starts_with(";")) {
      if (line.find("entry: algebraic") != std::string::npos) script.entry_style = 0;
      continue;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '<') {
        script.keys.push_back(static_cast<KeyCode>(line[i]));
        continue;
      }
      std::size_t close = line.find('>', i);
      std::optional<KeyCode> k;
      if (close != std::string::npos) k = named_key(line.substr(i + 1, close - i - 1));
      if (!k) {
        script.error = path.filename().string() + ":" + std::to_string(number) + ": unknown key name at \"" +
                       line.substr(i) + "\" (write <lt> for '<')";
        return script;
      }
      script.keys.push_back(*k);
      i = close;
    }
  }
  return script;
}

std::string trim_right(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The characters as the terminal shows them (UTF-8), one line per row,
// trailing blanks removed.
std::vector<std::string> screen_rows(const Calc& c) {
  std::vector<std::string> rows;
  for (int r = 0; r < kScreenRows; ++r) {
    std::string line;
    for (int col = 0; col < kScreenColumns; ++col) append_utf8(line, cp437_to_unicode(c.ch(r, col)));
    rows.push_back(trim_right(line));
  }
  return rows;
}

// The attributes as two hex digits a cell, one line per row.
std::vector<std::string> attribute_rows(const Calc& c) {
  std::vector<std::string> rows;
  for (int r = 0; r < kScreenRows; ++r) {
    std::string line;
    char hex[3];
    for (int col = 0; col < kScreenColumns; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", c.attr(r, col));
      line += hex;
    }
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(trim_right(line));
  return lines;
}

void write_lines(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& line : lines) out << line << '\n';
}

// Every differing row is reported with both versions.
void compare(const std::string& what, const std::vector<std::string>& expected,
             const std::vector<std::string>& actual) {
  EXPECT_EQ(expected.size(), actual.size()) << what << ": rows in the expected file";
  for (std::size_t r = 0; r < std::min(expected.size(), actual.size()); ++r)
    EXPECT_EQ(expected[r], actual[r]) << what << " row " << r;
}

TEST(ScreenCases, EveryCaseShowsItsScreen) {
  const fs::path dir = QEL_SCREEN_CASES_DIR;
  const bool update = [] {
    const char* v = std::getenv("QEL_UPDATE_SCREENS");
    return v && std::string(v) == "1";
  }();
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".keys") cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  ASSERT_FALSE(cases.empty()) << "no cases in " << dir;

  for (const fs::path& keys : cases) {
    SCOPED_TRACE(keys.filename().string());
    Script script = read_script(keys);
    ASSERT_EQ(script.error, "");
    Calc c(script.entry_style);
    for (KeyCode k : script.keys) c.platform.keys.push_back(k);
    c.run();

    fs::path screen = keys, attributes = keys;
    screen.replace_extension(".screen");
    attributes.replace_extension(".attr");
    if (update) {
      write_lines(screen, screen_rows(c));
      // Attributes are kept only for the cases that have the file.
      if (fs::exists(attributes)) write_lines(attributes, attribute_rows(c));
      continue;
    }
    ASSERT_TRUE(fs::exists(screen)) << "no " << screen.filename() << ": run with QEL_UPDATE_SCREENS=1";
    compare("screen", read_lines(screen), screen_rows(c));
    if (fs::exists(attributes)) compare("attributes", read_lines(attributes), attribute_rows(c));
  }
}

}  // namespace
