// The JSON library, built without exceptions, and the reading of the
// fields of a message: a field that is missing or of another type is
// none, never a fault.
#pragma once

#define JSON_NOEXCEPTION 1
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "lsp/text_positions.h"

namespace zarn::lsp {

using Json = nlohmann::json;

// The member of an object; null when j is no object or lacks it.
inline const Json* member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

inline const std::string* stringMember(const Json& j, const char* key) {
  const Json* m = member(j, key);
  return m && m->is_string() ? m->get_ptr<const std::string*>() : nullptr;
}

inline std::optional<int64_t> intMember(const Json& j, const char* key) {
  const Json* m = member(j, key);
  if (!m) return std::nullopt;
  if (m->is_number_unsigned()) {
    uint64_t v = m->get<uint64_t>();
    if (v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (m->is_number_integer()) return m->get<int64_t>();
  return std::nullopt;
}

inline bool boolMember(const Json& j, const char* key) {
  const Json* m = member(j, key);
  return m && m->is_boolean() && m->get<bool>();
}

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

// The text of a JSON value; bytes that are not UTF-8 become U+FFFD.
inline std::string dumpJson(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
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
