// The reading of the fields of a message (common/json.h), and of the
// language server's own: a position.
#pragma once

#include "common/json.h"
#include "lsp/text_positions.h"

namespace zarn::lsp {

// A Position: line and character, each 0 to 2^31 - 1.
inline std::optional<LspPosition> positionMember(const Json& j, const char* key) {
  const Json* m = member(j, key);
  if (!m) return std::nullopt;
  std::optional<int64_t> line = intMember(*m, "line");
  std::optional<int64_t> character = intMember(*m, "character");
  if (!line || !character || *line < 0 || *character < 0 || *line > INT32_MAX ||
      *character > INT32_MAX) {
    return std::nullopt;
  }
  return LspPosition{static_cast<uint32_t>(*line), static_cast<uint32_t>(*character)};
}

// A JSON array written element by element: a long one, such as the
// tokens of a large source, takes the room of its text alone, not that
// of a tree of values.
class JsonArrayText {
 public:
  void push(const Json& element) { start().append(dumpJson(element)); }
  void push(uint32_t n) { start().append(std::to_string(n)); }
  std::string take() && { return (text_.empty() ? std::string("[") : std::move(text_)) + "]"; }
  size_t size() const { return size_; }

 private:
  std::string& start() {
    text_ += text_.empty() ? '[' : ',';
    ++size_;
    return text_;
  }
  std::string text_;
  size_t size_ = 0;
};

}  // namespace zarn::lsp
