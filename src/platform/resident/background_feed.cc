// The screen model's feeding thread.
#include "platform/resident/background_feed.h"

#include <signal.h>

#include <system_error>

BackgroundFeed::~BackgroundFeed() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundFeed::take(const char* bytes, std::size_t length) {
  model_.feed(bytes, length);
  (void)model_.take_replies();
  alternate_.store(model_.alternate_screen(), std::memory_order_relaxed);
}

void BackgroundFeed::settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_ == 0; });
  alternate_.store(model_.alternate_screen(), std::memory_order_relaxed);
}

void BackgroundFeed::start(const char* bytes, std::size_t length) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (waiting_ == 0 && length < kHandOver) {
    // A small piece (a slow program's) costs the model less than handing
    // it over would: the model takes it here.
    lock.unlock();
    take(bytes, length);
    return;
  }
  if (waiting_ > 1) {
    // The last piece that waits is not being taken: this one joins it
    // while it stays small enough.
    std::vector<char>& last = pieces_[(first_ + waiting_ - 1) % kPieces];
    if (last.size() + length <= kJoined) {
      last.insert(last.end(), bytes, bytes + length);
      return;
    }
  }
  if (!thread_.joinable()) {
    // The thread takes no signals: their handlers run on the relay's.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      thread_ = std::thread(&BackgroundFeed::run, this);
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!thread_.joinable()) {  // no thread to be had: the model takes it here
      lock.unlock();
      take(bytes, length);
      return;
    }
  }
  changed_.wait(lock, [this] { return waiting_ < kPieces; });
  pieces_[(first_ + waiting_) % kPieces].assign(bytes, bytes + length);
  ++waiting_;
  lock.unlock();
  changed_.notify_all();
}

void BackgroundFeed::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return waiting_ > 0 || stop_; });
    if (stop_) return;
    // The first piece and the model are this thread's until it is counted
    // as taken.
    std::vector<char>& piece = pieces_[first_];
    lock.unlock();
    take(piece.data(), piece.size());
    lock.lock();
    first_ = (first_ + 1) % kPieces;
    --waiting_;
    changed_.notify_all();
  }
}
