// The screen model fed on a thread of its own while the relay goes on: the
// relay hands over each piece of the shell's output after writing it to the
// terminal and goes on reading while the model takes it, so the model's
// work stays off the path of the bytes to the terminal. A few pieces may
// wait (a piece joins the last one waiting while that stays small);
// handing over one more waits for room.
#pragma once

#include <atomic>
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

  // Hands these bytes (copied) over, once there is room. The model's
  // replies to them are dropped: while the shell is shown, the real
  // terminal answers.
  void start(const char* bytes, std::size_t length);
  // Waits until the model has taken everything handed over; only then may
  // anyone else touch the model.
  void settle();
  // Whether the model was on the alternate screen after the last piece it
  // took, without waiting for the rest.
  bool alternate_screen() const { return alternate_.load(std::memory_order_relaxed); }
  // The same, for a signal handler to read (lock-free): kept as the model
  // takes each piece, whichever thread it is on.
  const std::atomic<bool>& alternate_flag() const { return alternate_; }

 private:
  static constexpr std::size_t kPieces = 4;
  // Pieces smaller than this are fed on the caller's thread when none
  // waits; a piece joins the last one waiting up to kJoined bytes.
  static constexpr std::size_t kHandOver = 1024;
  static constexpr std::size_t kJoined = 32 * 1024;
  void take(const char* bytes, std::size_t length);  // into the model, replies dropped
  void run();

  ScreenModel& model_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> pieces_[kPieces];
  std::size_t first_ = 0, waiting_ = 0;  // the pieces not yet taken, from first_
  bool stop_ = false;
  std::atomic<bool> alternate_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::thread thread_;
};
