// The line editor through libedit: emacs keys (or those of ~/.editrc), a
// history of the session's lines, and Ctrl-C caught as a flag.
#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/line_editor.h"

namespace zarn {

namespace {

// A signal handler reaches nothing but globals: the flag of Ctrl-C.
volatile std::sig_atomic_t interruptSeen = 0;

void noteInterrupt(int) { interruptSeen = 1; }

class LibeditEditor : public LineEditor {
 public:
  LibeditEditor() {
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
    el_source(editor_, nullptr);
  }
  ~LibeditEditor() override {
    el_end(editor_);
    history_end(history_);
    sigaction(SIGINT, &old_, nullptr);
  }
  LibeditEditor(const LibeditEditor&) = delete;
  LibeditEditor& operator=(const LibeditEditor&) = delete;

  LineRead read(const char* prompt, std::string* line) override {
    std::fflush(stdout);
    prompt_ = prompt;
    interruptSeen = 0;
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
  // libedit asks for the prompt each time it draws the line.
  static const char* promptOf(EditLine* editor) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return static_cast<LibeditEditor*>(self)->prompt_;
  }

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
