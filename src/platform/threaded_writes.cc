#include "platform/threaded_writes.h"

namespace zarn {

#ifdef ZARN_WRITER_THREAD

// The first block goes from here, so that the host makes its new file
// (and allocates what it needs for that) in the caller's thread; the
// thread then has nothing to do but write.
bool ThreadedWrites::write(const char* data, size_t n) {
  if (!running_) {
    if (ok_) ok_ = to_->write(data, n);
    if (ok_ && !started_) {
      started_ = true;
      // With no thread, every block goes from here.
      running_ = pthread_create(&thread_, nullptr, start, this) == 0;
    }
    return ok_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (!ok_) return false;
  held_.assign(data, n);
  busy_ = true;
  lock.unlock();
  changed_.notify_one();
  return true;
}

void* ThreadedWrites::start(void* self) {
  static_cast<ThreadedWrites*>(self)->run();
  return nullptr;
}

void ThreadedWrites::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || ending_; });
    if (!busy_) return;
    lock.unlock();
    bool written = to_->write(held_.data(), held_.size());
    lock.lock();
    ok_ = ok_ && written;
    busy_ = false;
    changed_.notify_one();
  }
}

void ThreadedWrites::stop() {
  if (!running_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_one();
  pthread_join(thread_, nullptr);
  running_ = false;
}

#else

bool ThreadedWrites::write(const char* data, size_t n) {
  if (ok_) ok_ = to_->write(data, n);
  started_ = true;
  return ok_;
}

void ThreadedWrites::stop() {}

#endif

bool ThreadedWrites::close() {
  stop();
  return ok_ && to_->close();
}

}  // namespace zarn
