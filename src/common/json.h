// The JSON library, built without exceptions, and the reading of the
// fields of a message: a field that is missing or of another type is
// none, never a fault. For the programs that speak JSON (zarn-lsp and
// zarn-sim --dap), which are built with the library's headers.
#pragma once

#define JSON_NOEXCEPTION 1
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace zarn {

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

// The text of a JSON value; bytes that are not UTF-8 become U+FFFD.
inline std::string dumpJson(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zarn
