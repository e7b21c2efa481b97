#include "image/dictionary.h"

namespace zarn {

namespace {

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

size_t Dictionary::FoldedHash::operator()(std::string_view s) const {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : s) {
    h ^= static_cast<unsigned char>(foldCase(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

void Dictionary::add(std::string_view name, std::string_view text,
                     int32_t value) {
  entries_.push_back({value, std::string(name), std::string(text)});
  const DictEntry& entry = entries_.back();
  newest_.insert_or_assign(std::string_view(entry.name), &entry);
}

const DictEntry* Dictionary::find(std::string_view word) const {
  auto it = newest_.find(word);
  return it == newest_.end() ? nullptr : it->second;
}

}  // namespace zarn
