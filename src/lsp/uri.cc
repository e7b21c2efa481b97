#include "lsp/uri.h"

#include "common/hex.h"

namespace zarn::lsp {

namespace {

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::optional<std::string> pathFromUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  // file://host/share/... is a Windows share, //host/share/...
  if (!rest.empty() && rest[0] != '/') path = "//";
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 &&
        hexDigit(rest[i + 2]) >= 0) {
      path += static_cast<char>(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // /C:/dir is the Windows path C:/dir.
  if (path.size() >= 3 && path[0] == '/' && hasDrive(std::string_view(path).substr(1))) {
    path.erase(0, 1);
  }
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return normalPath(path);
}

std::string uriFromPath(std::string_view path) {
  std::string p = normalPath(path);
  std::string uri = "file://";
  if (hasDrive(p)) uri += '/';
  size_t from = 0;
  if (p.rfind("//", 0) == 0) from = 2;  // a share: its host follows file://
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = from; i < p.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (isUnreserved(c) || (i == 1 && c == ':' && hasDrive(p))) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::string normalPath(std::string_view path) {
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  if (hasDrive(p) && p[0] >= 'A' && p[0] <= 'Z') p[0] = static_cast<char>(p[0] - 'A' + 'a');
  while (p.size() > 1 && p.back() == '/' && !(p.size() == 3 && hasDrive(p))) p.pop_back();
  return p;
}

std::string parentFolder(std::string_view path) {
  std::string p = normalPath(path);
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return p.size() > 1 ? "/" : "";
  if (slash == 2 && hasDrive(p)) return p.size() > 3 ? p.substr(0, 3) : "";
  return p.substr(0, slash);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string p(folder);
  if (!p.empty() && p.back() != '/') p += '/';
  return p + std::string(name);
}

std::string_view baseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isWithin(std::string_view path, std::string_view folder) {
  std::string p = normalPath(path);
  std::string f = normalPath(folder);
  if (f.empty()) return false;
  if (p == f) return true;
  if (f.back() != '/') f += '/';
  return p.rfind(f, 0) == 0;
}

}  // namespace zarn::lsp
