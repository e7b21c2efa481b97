// file: URIs and the paths they name. Paths use / between folders on every
// host; a Windows path keeps its drive letter, "C:/dir/file".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarn::lsp {

// The path of a file: URI; none for any other URI.
std::optional<std::string> pathFromUri(std::string_view uri);
std::string uriFromPath(std::string_view path);

// The folder that holds path; empty for a path with no folder above it.
std::string parentFolder(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);
// The last part of a path.
std::string_view baseName(std::string_view path);
// The path in one spelling: / between folders, a drive letter in lower case.
std::string normalPath(std::string_view path);
// Whether path lies in folder or one of its folders, or is folder itself.
bool isWithin(std::string_view path, std::string_view folder);

}  // namespace zarn::lsp
