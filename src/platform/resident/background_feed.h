// The screen model fed on a thread of its own while the relay goes on: the
// relay hands over each piece of the shell's output after writing it to the
// terminal and reads the next while the model takes this one, so the model's
// work stays off the path of the bytes to the terminal. One piece at a time:
// handing over the next waits for the one before.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "vt/screen_model.h"

class BackgroundFeed {
 public:
  explicit BackgroundFeed(ScreenModel& model) : model_(model) {}
  ~BackgroundFeed();
  BackgroundFeed(const BackgroundFeed&) = delete;
  BackgroundFeed& operator=(const BackgroundFeed&) = delete;

  // Waits for the piece before, then hands these bytes (copied) over. The
  // model's replies to them are dropped: while the shell is shown, the
  // real terminal answers.
  void start(const char* bytes, std::size_t length);
  // Waits until the model has taken everything handed over; only then may
  // anyone else touch the model.
  void settle();

 private:
  void run();

  ScreenModel& model_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> piece_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};
