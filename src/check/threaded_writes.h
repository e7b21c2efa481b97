// A sink whose blocks another thread hands to the host, so that the next
// block of a listing is made while the host takes the last one: the host's
// part of writing a listing costs about as much as making it. One block is
// held while another is written. The first block goes at once, from the
// caller's thread, as do all of them where the standard library has no
// threads (MinGW's win32 model) or no thread can be started: the bytes and
// the outcome are the same either way.
#pragma once

#include <memory>
#include <string>

#include "platform/byte_stream.h"

#if defined(_GLIBCXX_HAS_GTHREADS) || defined(_LIBCPP_HAS_THREAD_API_PTHREAD)
#define ZARN_WRITER_THREAD 1
#include <condition_variable>
#include <mutex>
#include <thread>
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

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string held_;   // the block the thread writes
  bool busy_ = false;  // held_ is not yet written
  bool ending_ = false;
  std::thread thread_;
#endif
};

}  // namespace zarn
