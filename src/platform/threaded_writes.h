// A sink whose blocks another thread hands to the host, so that the next
// block of a listing is made while the host takes the last one: the host's
// part of writing a listing costs about as much as making it. One block is
// held while another is written. The first block goes at once, from the
// caller's thread, as do all of them where the standard library has no
// threads (the Windows build) or no thread can be started: the bytes and
// the outcome are the same either way.
#pragma once

#include <memory>
#include <string>

#include "platform/byte_stream.h"

// The thread is a POSIX one: pthread_create says by its result that no
// thread could be had, where std::thread would throw.
#if !defined(_WIN32) && __has_include(<pthread.h>)
#define ZARN_WRITER_THREAD 1
#include <pthread.h>

#include <condition_variable>
#include <mutex>
#endif

namespace zarn {

class ThreadedWrites : public ByteSink {
 public:
  explicit ThreadedWrites(std::unique_ptr<ByteSink> to) : to_(std::move(to)) {}
  ~ThreadedWrites() override { stop(); }  // after the block being written
  ThreadedWrites(const ThreadedWrites&) = delete;
  ThreadedWrites& operator=(const ThreadedWrites&) = delete;

  // False once any block so far could not be written.
  bool write(const char* data, size_t n) override;
  bool close() override;
  // Once a write has failed, or after close.
  std::string reason() const override { return to_->reason(); }

 private:
  void stop();

  std::unique_ptr<ByteSink> to_;
  bool ok_ = true;
  bool started_ = false;  // the first block has gone
#ifdef ZARN_WRITER_THREAD
  void run();
  static void* start(void* self);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string held_;   // the block the thread writes
  bool busy_ = false;  // held_ is not yet written
  bool ending_ = false;
  bool running_ = false;  // thread_ is a thread to join
  pthread_t thread_{};
#endif
};

}  // namespace zarn
