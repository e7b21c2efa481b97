// The host's files as Windows handles. TextReader and RomSink move the
// bytes in large blocks of their own, so nothing is buffered here. Names
// are in the ANSI code page, as the C runtime's fopen takes them.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host_file.h"

namespace zarn {

namespace {

// Others may read, write, and rename or delete the file while it is open:
// another run may put its own output in the place of this one.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kMaxTransfer = 1u << 30;

// The host's error as the C runtime's errno, so that its strerror gives the
// same words as for a file opened with fopen.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

int lastErrno() { return errnoOf(GetLastError()); }

HANDLE openHandle(const std::string& name, DWORD access, DWORD how) {
  return CreateFileA(name.c_str(), access, kShareAll, nullptr, how, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The name of the file a link leads to, without links.
bool finalName(const std::string& name, std::string* out) {
  HANDLE h = openHandle(name, 0, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return false;
  char buf[MAX_PATH * 4];
  DWORD n = GetFinalPathNameByHandleA(h, buf, sizeof buf, FILE_NAME_NORMALIZED);
  CloseHandle(h);
  if (n == 0 || n >= sizeof buf) return false;
  out->assign(buf, n);
  return true;
}

// The console's events run in a thread of their own; what they need of the
// output being written is kept here while HostFile::guardOutput holds it.
std::atomic<const char*> guardedName{nullptr};
std::atomic<HANDLE> guardedHandle{INVALID_HANDLE_VALUE};
bool handlerSet = false;

// The files open for writing, so that HostFile::closeOutputs reaches them
// from where no object can be: an output and its new file at a time, and
// the one a copy writes.
std::atomic<HANDLE> writing[4] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                                  INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};

void keepWriting(HANDLE h) {
  for (std::atomic<HANDLE>& slot : writing) {
    HANDLE none = INVALID_HANDLE_VALUE;
    if (slot.compare_exchange_strong(none, h)) return;
  }
}

void forgetWriting(HANDLE h) {
  for (std::atomic<HANDLE>& slot : writing) {
    HANDLE was = h;
    if (slot.compare_exchange_strong(was, INVALID_HANDLE_VALUE)) return;
  }
}

BOOL WINAPI dropGuarded(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    HostFile::dropGuardedOutput();
  }
  return FALSE;  // the next handler, in the end the one that ends the process
}

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept : handle_(other.handle_), error_(other.error_) {
  other.handle_ = INVALID_HANDLE_VALUE;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    error_ = other.error_;
    other.handle_ = INVALID_HANDLE_VALUE;
  }
  return *this;
}

bool HostFile::openRead(const std::string& name) {
  close();
  handle_ = openHandle(name, GENERIC_READ, OPEN_EXISTING);
  if (!isOpen()) error_ = lastErrno();
  return isOpen();
}

// As on POSIX hosts: a name that CREATE_NEW finds there and OPEN_EXISTING
// did not is opened once more, creating what it leads to, not as made here.
bool HostFile::openWrite(const std::string& name, bool* created) {
  close();
  handle_ = openHandle(name, GENERIC_WRITE, OPEN_EXISTING);
  if (!isOpen() && GetLastError() == ERROR_FILE_NOT_FOUND && created) {
    handle_ = openHandle(name, GENERIC_WRITE, CREATE_NEW);
    *created = isOpen();
    if (!isOpen() && GetLastError() == ERROR_FILE_EXISTS) {
      handle_ = openHandle(name, GENERIC_WRITE, OPEN_ALWAYS);
    }
  }
  if (!isOpen()) error_ = lastErrno();
  if (isOpen()) keepWriting(static_cast<HANDLE>(handle_));
  return isOpen();
}

// The new file's access follows its folder, as any new file's does there.
// The folder is the one of the file the name leads to, asked of the file
// itself: not every link shows as a reparse point (Wine's do not).
bool HostFile::createBeside(const std::string& name, const Facts&, std::string* path,
                            std::string* target) {
  close();
  if (!finalName(name, target)) return error_ = lastErrno(), false;
  size_t slash = target->find_last_of("\\/:");
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char unique[32];
    std::snprintf(unique, sizeof unique, ".%lx%lx", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>((GetTickCount() << 8) + serial++));
    *path = target->substr(0, base) + "." + target->substr(base) + unique;
    handle_ = openHandle(*path, GENERIC_WRITE, CREATE_NEW);
    if (isOpen()) return keepWriting(static_cast<HANDLE>(handle_)), true;
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  error_ = lastErrno();
  return false;
}

bool HostFile::facts(Facts* out) {
  HANDLE h = static_cast<HANDLE>(handle_);
  out->kind = GetFileType(h) == FILE_TYPE_DISK ? Kind::Regular : Kind::Other;
  BY_HANDLE_FILE_INFORMATION info;
  // A device such as NUL has no file number.
  if (GetFileInformationByHandle(h, &info)) {
    out->id.device = info.dwVolumeSerialNumber;
    out->id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out->identified = true;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out->kind = Kind::Directory;
    out->shared = info.nNumberOfLinks > 1;
  }
  return true;
}

size_t HostFile::read(char* buf, size_t n, bool* failed) {
  DWORD got = 0;
  DWORD want = n < kMaxTransfer ? static_cast<DWORD>(n) : kMaxTransfer;
  if (!ReadFile(static_cast<HANDLE>(handle_), buf, want, &got, nullptr)) {
    // A pipe whose writer has gone has simply ended.
    DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      error_ = errnoOf(error);
      *failed = true;
    }
    return 0;
  }
  return got;
}

bool HostFile::write(const char* data, size_t n) {
  while (n > 0) {
    DWORD put = 0;
    DWORD want = n < kMaxTransfer ? static_cast<DWORD>(n) : kMaxTransfer;
    if (!WriteFile(static_cast<HANDLE>(handle_), data, want, &put, nullptr)) {
      return error_ = lastErrno(), false;
    }
    if (put == 0) return error_ = ENOSPC, false;
    data += put;
    n -= put;
  }
  return true;
}

bool HostFile::cut(uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  HANDLE h = static_cast<HANDLE>(handle_);
  if (SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h)) return true;
  error_ = lastErrno();
  return false;
}

bool HostFile::close() {
  if (!isOpen()) return true;
  forgetWriting(static_cast<HANDLE>(handle_));
  bool ok = CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = INVALID_HANDLE_VALUE;
  if (!ok) error_ = lastErrno();
  return ok;
}

bool HostFile::isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

// In one step, as a rename over the old file. ReplaceFile would keep the
// old file's attributes, but is made of several steps, and between runs at
// once leaves files of its own behind (under Wine).
HostFile::Replaced HostFile::replace(const std::string& from, const std::string& to, bool,
                                     int* error) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return Replaced::Done;
  *error = lastErrno();
  return Replaced::Refused;
}

bool HostFile::remove(const std::string& name) { return DeleteFileA(name.c_str()); }

// A name may lead to a device (NUL, CON): only a file on disk is a file.
HostFile::Entry HostFile::entryOf(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Entry::Missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Entry::Other;
  HANDLE h = openHandle(name, 0, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return Entry::Other;
  bool disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  if (!disk) return Entry::Other;
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? Entry::LinkToRegular : Entry::Regular;
}

bool HostFile::idOf(const std::string& name, FileId* id) {
  HostFile file;
  file.handle_ = openHandle(name, 0, OPEN_EXISTING);
  Facts facts;
  if (!file.isOpen() || !file.facts(&facts) || !facts.identified) return false;
  *id = facts.id;
  return true;
}

// A name that opens on no disk file is a device or a pipe (NUL has no
// attributes, but opens); one that has attributes and does not open is
// taken for a file.
bool HostFile::kindOf(const std::string& name, Kind* kind) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *kind = Kind::Directory;
    return true;
  }
  HANDLE h = openHandle(name, 0, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) {
    *kind = Kind::Regular;
    return exists;
  }
  *kind = GetFileType(h) == FILE_TYPE_DISK ? Kind::Regular : Kind::Other;
  CloseHandle(h);
  return true;
}

std::string HostFile::describe(int error) { return std::strerror(error); }

void HostFile::guardOutput(const std::string* fresh, HostFile* inPlace) {
  guardedName = fresh ? fresh->c_str() : nullptr;
  guardedHandle = inPlace ? static_cast<HANDLE>(inPlace->handle_) : INVALID_HANDLE_VALUE;
  if (!handlerSet) handlerSet = SetConsoleCtrlHandler(dropGuarded, TRUE);
}

void HostFile::unguardOutput() {
  if (handlerSet) SetConsoleCtrlHandler(dropGuarded, FALSE);
  handlerSet = false;
  guardedName = nullptr;
  guardedHandle = INVALID_HANDLE_VALUE;
}

void HostFile::holdEndingSignals() {}

void HostFile::releaseEndingSignals() {}

void HostFile::dropGuardedOutput() {
  if (const char* name = guardedName.exchange(nullptr)) DeleteFileA(name);
  HANDLE h = guardedHandle.exchange(INVALID_HANDLE_VALUE);
  LARGE_INTEGER zero{};
  if (h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) {
    SetEndOfFile(h);
  }
}

// A file removed while open goes only when its last handle closes; Wine
// closes those of a process that has ended some time after the process's
// parent sees it end, which may then still find the file.
void HostFile::closeOutputs() {
  HANDLE inPlace = guardedHandle.load();
  for (std::atomic<HANDLE>& slot : writing) {
    if (slot.load() == inPlace) continue;
    HANDLE h = slot.exchange(INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

}  // namespace zarn
