// The host's files as Windows handles. TextReader and RomSink move the
// bytes in large blocks of their own, so nothing is buffered here. Names
// are in the ANSI code page, as the C runtime's fopen takes them.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/file_system.h"

namespace zarn {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kMaxTransfer = 1u << 30;

bool isDisk(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

// False for a device such as NUL, which has no file number.
bool identify(HANDLE h, FileId& id, DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  id.device = info.dwVolumeSerialNumber;
  id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  attributes = info.dwFileAttributes;
  return true;
}

bool cutAtPosition(HANDLE h, uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

class HandleSource : public ByteSource {
 public:
  explicit HandleSource(HANDLE h) : h_(h) {}
  ~HandleSource() override { CloseHandle(h_); }
  HandleSource(const HandleSource&) = delete;
  HandleSource& operator=(const HandleSource&) = delete;

  size_t read(char* buf, size_t n) override {
    if (failed_) return 0;
    DWORD got = 0;
    DWORD want = n < kMaxTransfer ? static_cast<DWORD>(n) : kMaxTransfer;
    if (!ReadFile(h_, buf, want, &got, nullptr)) {
      // A pipe whose writer has gone has simply ended.
      DWORD err = GetLastError();
      if (err != ERROR_BROKEN_PIPE && err != ERROR_HANDLE_EOF) failed_ = true;
      return 0;
    }
    return got;
  }
  bool failed() const override { return failed_; }

 private:
  HANDLE h_;
  bool failed_ = false;
};

class HandleSink : public ByteSink {
 public:
  HandleSink(HANDLE h, bool disk) : h_(h), disk_(disk) {}
  ~HandleSink() override { close(); }
  HandleSink(const HandleSink&) = delete;
  HandleSink& operator=(const HandleSink&) = delete;

  bool write(const char* data, size_t n) override {
    if (h_ == INVALID_HANDLE_VALUE) return false;
    while (n > 0) {
      DWORD put = 0;
      DWORD want = n < kMaxTransfer ? static_cast<DWORD>(n) : kMaxTransfer;
      if (!WriteFile(h_, data, want, &put, nullptr) || put == 0) return false;
      data += put;
      n -= put;
      written_ += put;
    }
    return true;
  }

  bool close() override {
    if (h_ == INVALID_HANDLE_VALUE) return false;
    // Another run may have written a longer ROM into the same file since
    // this one emptied it: what lies past our own bytes is not ours.
    bool ok = !disk_ || cutAtPosition(h_, written_);
    ok = CloseHandle(h_) && ok;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
  bool disk_;  // a device such as NUL has no length to cut
  uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> HostFileSystem::openRead(const std::string& name) {
  HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  FileId id;
  DWORD attributes = 0;
  if (identify(h, id, attributes)) {
    // A directory is no source file.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      CloseHandle(h);
      return nullptr;
    }
    read_.push_back(id);
  }
  return std::make_unique<HandleSource>(h);
}

// The ROM file is emptied when the run starts, not when it ends: a run
// stopped on the way leaves an empty file, never the ROM of an earlier
// program that a build could take for this one's. It is opened as it is and
// emptied only once it is known to be no file that this run reads.
std::unique_ptr<ByteSink> HostFileSystem::create(const std::string& name) {
  HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  FileId id;
  DWORD attributes = 0;
  bool disk = isDisk(h);
  bool ok = !identify(h, id, attributes) || !isRead(id);
  if (!ok || (disk && !cutAtPosition(h, 0))) {
    CloseHandle(h);
    return nullptr;
  }
  return std::make_unique<HandleSink>(h, disk);
}

void HostFileSystem::removeFile(const std::string& name) {
  // Only a file on disk is ours to remove, and not a ROM path that is a
  // link: that stays as the user made it, and so does a device. What such a
  // link leads to, and a file that may not be deleted, is left cut to 0
  // bytes, so that no partial ROM is left for a build to take.
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return;
  }
  HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  if (isDisk(h)) {
    cutAtPosition(h, 0);
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) DeleteFileA(name.c_str());
  }
  CloseHandle(h);
}

}  // namespace zarn
