// The line editor through libedit: emacs keys (or those of ~/.editrc), a
// history of the session's lines, and Ctrl-C caught as a flag.
#include <fcntl.h>
#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cwchar>

#include "platform/line_editor.h"

namespace zarn {

namespace {

// A signal handler reaches nothing but globals: the flag of Ctrl-C, and
// the pipe that wakes a wait for a key. A Ctrl-C typed while libedit is
// busy between two reads would otherwise leave it blocked in the next read,
// with the flag set and nobody looking.
volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t wakeWriteEnd = -1;

void noteInterrupt(int) {
  int saved = errno;
  interruptSeen = 1;
  if (wakeWriteEnd >= 0) {
    char byte = 0;
    ssize_t ignored = write(wakeWriteEnd, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void drain(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

// libedit's reader of one character: a key from standard input, or -1 with
// EINTR once Ctrl-C is seen, whenever it comes. UTF-8 is put together here as
// libedit's own reader does; a byte that is no character stands for itself.
int readKey(int wakeReadEnd, wchar_t* key) {
  std::mbstate_t state{};
  for (;;) {
    if (interruptSeen) {
      errno = EINTR;
      return -1;
    }
    pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeReadEnd, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (ready[1].revents != 0) {
      drain(wakeReadEnd);
      continue;
    }
    char byte = 0;
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return -1;
    }
    wchar_t wide = 0;
    size_t used = std::mbrtowc(&wide, &byte, 1, &state);
    if (used == static_cast<size_t>(-2)) continue;
    *key = used == static_cast<size_t>(-1) ? static_cast<wchar_t>(static_cast<unsigned char>(byte))
                                           : wide;
    return 1;
  }
}

class LibeditEditor : public LineEditor {
 public:
  LibeditEditor() {
    if (pipe(wake_) == 0) {
      for (int fd : wake_) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
      wakeWriteEnd = wake_[1];
    }
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a Ctrl-C at the prompt breaks the read that waits.
    action.sa_flags = 0;
    sigaction(SIGINT, nullptr, &old_);
    // Ctrl-C that the caller chose to ignore stays ignored.
    if (old_.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
    history_ = history_init();
    HistEvent event;
    history(history_, &event, H_SETSIZE, 1000);
    editor_ = el_init("zarn-sim", stdin, stdout, stderr);
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_HIST, history, history_);
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_PROMPT, promptOf);
    if (wake_[0] >= 0) el_set(editor_, EL_GETCFN, keyOf);
    el_source(editor_, nullptr);
  }
  ~LibeditEditor() override {
    el_end(editor_);
    history_end(history_);
    sigaction(SIGINT, &old_, nullptr);
    wakeWriteEnd = -1;
    for (int fd : wake_) {
      if (fd >= 0) close(fd);
    }
  }
  LibeditEditor(const LibeditEditor&) = delete;
  LibeditEditor& operator=(const LibeditEditor&) = delete;

  LineRead read(const char* prompt, std::string* line) override {
    std::fflush(stdout);
    prompt_ = prompt;
    interruptSeen = 0;
    if (wake_[0] >= 0) drain(wake_[0]);
    int count = 0;
    const char* text = el_gets(editor_, &count);
    if (!text && count < 0 && interruptSeen) {
      interruptSeen = 0;
      el_reset(editor_);
      return LineRead::Interrupted;
    }
    if (!text || count <= 0) return LineRead::End;
    line->assign(text, static_cast<size_t>(count));
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    interruptSeen = 0;
    return LineRead::Line;
  }

  void remember(const std::string& line) override {
    HistEvent event;
    history(history_, &event, H_ENTER, line.c_str());
  }

  bool interrupted() override {
    bool seen = interruptSeen != 0;
    interruptSeen = 0;
    return seen;
  }

 private:
  static int keyOf(EditLine* editor, wchar_t* key) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return readKey(static_cast<LibeditEditor*>(self)->wake_[0], key);
  }

  // libedit asks for the prompt each time it draws the line.
  static const char* promptOf(EditLine* editor) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return static_cast<LibeditEditor*>(self)->prompt_;
  }

  // The pipe that Ctrl-C writes to, read end first.
  int wake_[2] = {-1, -1};
  const char* prompt_ = "";
  struct sigaction old_ {};
  History* history_ = nullptr;
  EditLine* editor_ = nullptr;
};

}  // namespace

std::unique_ptr<LineEditor> openLineEditor() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return std::make_unique<LibeditEditor>();
}

}  // namespace zarn
