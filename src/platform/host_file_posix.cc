// The host's files as POSIX descriptors. TextReader and RomSink move the
// bytes in large blocks of their own, so nothing is buffered here.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host_file.h"

namespace zarn {

namespace {

// A call that a signal interrupted before it did anything is made again.
template <typename Call>
auto retried(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

int openFile(const std::string& name, int flags) {
  return retried([&] { return ::open(name.c_str(), flags | O_CLOEXEC, 0666); });
}

// A signal handler reaches nothing but globals: the output being written is
// kept here while HostFile::guardOutput holds it.
std::atomic<const char*> guardedName{nullptr};
std::atomic<int> guardedDescriptor{-1};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
bool caught[3] = {};  // which of them the guard caught; the rest keep theirs
sigset_t heldFrom;    // the thread's mask before holdEndingSignals; one hold at a time

void dropGuardedThenRaise(int sig) {
  int err = errno;
  HostFile::dropGuardedOutput();
  // The default action is back (SA_RESETHAND) and the signal is not
  // blocked in here (SA_NODEFER): this ends the process as the signal would
  // have without us.
  ::raise(sig);
  errno = err;
}

void trapEndingSignals() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (caught[i]) continue;
    struct sigaction action {}, old {};
    action.sa_handler = dropGuardedThenRaise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_RESTART;
    if (::sigaction(kEndingSignals[i], &action, &old) != 0) continue;
    // A signal that the caller chose to ignore, or handles, stays so.
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) {
      ::sigaction(kEndingSignals[i], &old, nullptr);
    } else {
      caught[i] = true;
    }
  }
}

void restoreEndingSignals() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (caught[i]) std::signal(kEndingSignals[i], SIG_DFL);
    caught[i] = false;
  }
}

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_), error_(other.error_) {
  other.fd_ = -1;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    error_ = other.error_;
    other.fd_ = -1;
  }
  return *this;
}

bool HostFile::openRead(const std::string& name) {
  close();
  fd_ = openFile(name, O_RDONLY);
  if (fd_ < 0) error_ = errno;
  return fd_ >= 0;
}

// Opened without O_TRUNC: the caller empties it once it knows the file may
// be written. O_EXCL tells a file made here from one that was there. A
// name that is there (O_EXCL refuses it) and yet leads to no file is a link
// to a missing file, or one that another process made and removed again
// meanwhile: it is opened once more, creating what it leads to, as an open
// for writing does anywhere else; that file counts as not made here, so
// that a failure leaves the link as it is.
bool HostFile::openWrite(const std::string& name, bool* created) {
  close();
  fd_ = openFile(name, O_WRONLY);
  if (fd_ < 0 && errno == ENOENT && created) {
    fd_ = openFile(name, O_WRONLY | O_CREAT | O_EXCL);
    *created = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = openFile(name, O_WRONLY | O_CREAT);
  }
  if (fd_ < 0) error_ = errno;
  return fd_ >= 0;
}

bool HostFile::createBeside(const std::string& name, const Facts& like, std::string* path,
                            std::string* target) {
  close();
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return error_ = errno, false;
  *target = name;
  if (S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr),
                                                     &std::free);
    if (!real) return error_ = errno, false;
    *target = real.get();
  }
  size_t slash = target->rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  *path = target->substr(0, base) + "." + target->substr(base) + ".XXXXXX";
  fd_ = ::mkostemp(path->data(), O_CLOEXEC);
  if (fd_ < 0) return error_ = errno, false;
  if (::fchmod(fd_, static_cast<mode_t>(like.permissions)) != 0) {
    error_ = errno;
    ::unlink(path->c_str());
    close();
    return false;
  }
  return true;
}

bool HostFile::facts(Facts* out) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return error_ = errno, false;
  out->id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  out->identified = true;
  out->kind = S_ISREG(st.st_mode)   ? Kind::Regular
              : S_ISDIR(st.st_mode) ? Kind::Directory
                                    : Kind::Other;
  out->shared = st.st_nlink > 1 || st.st_uid != ::geteuid();
  out->permissions = static_cast<uint32_t>(st.st_mode & 07777);
  return true;
}

size_t HostFile::read(char* buf, size_t n, bool* failed) {
  ssize_t got = retried([&] { return ::read(fd_, buf, n); });
  if (got < 0) {
    error_ = errno;
    *failed = true;
    return 0;
  }
  return static_cast<size_t>(got);
}

bool HostFile::write(const char* data, size_t n) {
  while (n > 0) {
    ssize_t put = retried([&] { return ::write(fd_, data, n); });
    if (put <= 0) return error_ = put < 0 ? errno : EIO, false;
    data += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool HostFile::cut(uint64_t length) {
  if (retried([&] { return ::ftruncate(fd_, static_cast<off_t>(length)); }) == 0) {
    return true;
  }
  error_ = errno;
  return false;
}

// A close interrupted by a signal has still released the descriptor, and
// lost nothing that a later call could save.
bool HostFile::close() {
  if (fd_ < 0) return true;
  int result = ::close(fd_);
  fd_ = -1;
  if (result == 0 || errno == EINTR) return true;
  error_ = errno;
  return false;
}

bool HostFile::isOpen() const { return fd_ >= 0; }

// In one step either way. A rename over a file makes ext4 send the whole
// new file to the disk before it returns (auto_da_alloc), which keeps a
// small output through a crash at no cost, but is most of the time of a
// large listing's close. Where the host can, a large file and the old one
// swap names instead, and the old one is removed after; where it cannot be
// removed, the names swap back and the rename replaces it.
HostFile::Replaced HostFile::replace(const std::string& from, const std::string& to,
                                     bool large, int* error) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  auto swap = [](const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
  };
  if (large && swap(from, to)) {
    if (::unlink(from.c_str()) == 0) return Replaced::Done;
    *error = errno;
    if (!swap(from, to)) return Replaced::Stuck;
  }
#endif
  if (::rename(from.c_str(), to.c_str()) == 0) return Replaced::Done;
  *error = errno;
  return Replaced::Refused;
}

bool HostFile::remove(const std::string& name) { return ::unlink(name.c_str()) == 0; }

HostFile::Entry HostFile::entryOf(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return Entry::Missing;
  if (S_ISREG(st.st_mode)) return Entry::Regular;
  if (S_ISLNK(st.st_mode) && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    return Entry::LinkToRegular;
  }
  return Entry::Other;
}

bool HostFile::idOf(const std::string& name, FileId* id) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  *id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool HostFile::kindOf(const std::string& name, Kind* kind) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  *kind = S_ISREG(st.st_mode)   ? Kind::Regular
          : S_ISDIR(st.st_mode) ? Kind::Directory
                                : Kind::Other;
  return true;
}

std::string HostFile::describe(int error) { return std::strerror(error); }

void HostFile::guardOutput(const std::string* fresh, HostFile* inPlace) {
  guardedName = fresh ? fresh->c_str() : nullptr;
  guardedDescriptor = inPlace ? inPlace->fd_ : -1;
  trapEndingSignals();
}

void HostFile::unguardOutput() {
  guardedName = nullptr;
  guardedDescriptor = -1;
  restoreEndingSignals();
}

void HostFile::holdEndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  ::pthread_sigmask(SIG_BLOCK, &ending, &heldFrom);
}

void HostFile::releaseEndingSignals() { ::pthread_sigmask(SIG_SETMASK, &heldFrom, nullptr); }

void HostFile::dropGuardedOutput() {
  if (const char* name = guardedName.exchange(nullptr)) ::unlink(name);
  int fd = guardedDescriptor.exchange(-1);
  if (fd >= 0) while (::ftruncate(fd, 0) != 0 && errno == EINTR) {}
}

void HostFile::closeOutputs() {}

}  // namespace zarn
