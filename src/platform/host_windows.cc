// Standard output at the Windows console. The C runtime's text mode would
// put CR before every LF itself, but also stops at Ctrl-Z and differs
// between runtimes; so the stream is binary and the CR LF line ends are
// made here, the same way the ROM file gets them.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/host.h"

namespace zarn {

namespace {

bool writeRaw(const char* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, stdout) == n;
}

// A standard handle that the process was started without is set to NUL, so
// that the keyboard and anything else that asks for it meets a device that
// is there, as on a console.
bool openOnNul(DWORD which, DWORD access) {
  HANDLE h = GetStdHandle(which);
  if (h != nullptr && h != INVALID_HANDLE_VALUE) return true;
  HANDLE nul = CreateFileA("NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return nul != INVALID_HANDLE_VALUE && SetStdHandle(which, nul);
}

}  // namespace

bool StdoutSink::write(const char* data, size_t n) {
  // Translated in blocks, so a long transcript costs few writes.
  char block[4096];
  size_t used = 0;
  for (size_t i = 0; i < n; ++i) {
    if (used + 2 > sizeof block) {
      if (!writeRaw(block, used)) return false;
      used = 0;
    }
    if (data[i] == '\n') block[used++] = '\r';
    block[used++] = data[i];
  }
  return writeRaw(block, used);
}

bool StdoutSink::flush() { return std::fflush(stdout) == 0; }

bool writeStandardOutput(std::string_view bytes) {
  return writeRaw(bytes.data(), bytes.size()) && std::fflush(stdout) == 0;
}

// The C runtime's text mode puts CR before each LF, as the report's lines
// end at the Windows console.
bool writeStandardError(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stderr) == text.size();
}

bool prepareHostProcess() {
  if (!openOnNul(STD_INPUT_HANDLE, GENERIC_READ) ||
      !openOnNul(STD_OUTPUT_HANDLE, GENERIC_WRITE) ||
      !openOnNul(STD_ERROR_HANDLE, GENERIC_WRITE)) {
    return false;
  }
  // A write to a closed pipe, or past a full disk, fails with an error here
  // and raises no signal, so only the mode and the buffering need setting.
  useBinaryStandardOutput();
  return true;
}

void useBinaryStandardOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void useBinaryStandardInput() { _setmode(_fileno(stdin), _O_BINARY); }

// A write to a closed pipe fails here with an error and raises no signal.
void ignoreClosedPipes() {}

size_t readStandardInput(char* data, size_t size) {
  for (;;) {
    int n = _read(0, data, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

// NUL counts as a character device to _isatty; only a console has a mode.
bool standardInputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool standardInputWaiting() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD type = GetFileType(in);
  if (type == FILE_TYPE_DISK) return true;
  if (type != FILE_TYPE_PIPE) return false;
  DWORD available = 0;
  if (!PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr)) {
    return GetLastError() == ERROR_BROKEN_PIPE;
  }
  return available > 0;
}

// In the ANSI code page, as the names of the files are opened.
std::string currentFolder() {
  DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return {};
  std::string path(size, '\0');
  DWORD n = GetCurrentDirectoryA(size, path.data());
  if (n == 0 || n >= size) return {};
  path.resize(n);
  return path;
}

}  // namespace zarn
