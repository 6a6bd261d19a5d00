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

void BackgroundFeed::settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void BackgroundFeed::start(const char* bytes, std::size_t length) {
  settle();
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
      model_.feed(bytes, length);
      (void)model_.take_replies();
      return;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    piece_.assign(bytes, bytes + length);
    busy_ = true;
  }
  changed_.notify_all();
}

void BackgroundFeed::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stop_; });
    if (stop_) return;
    // The piece and the model are this thread's until busy_ is cleared.
    lock.unlock();
    model_.feed(piece_.data(), piece_.size());
    (void)model_.take_replies();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}
