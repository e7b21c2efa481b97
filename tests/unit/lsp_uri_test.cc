// file: URIs and paths, as POSIX and Windows clients write them.
#include <gtest/gtest.h>

#include "lsp/uri.h"

namespace zarn::lsp {
namespace {

TEST(LspUri, PathsFromUris) {
  const struct {
    const char* uri;
    const char* path;  // null: no file
  } cases[] = {
      {"file:///home/a/lights.zsf", "/home/a/lights.zsf"},
      {"file:///home/a%20b/%C3%A9.zsf", "/home/a b/\xc3\xa9.zsf"},
      {"FILE:///x", "/x"},
      {"file:///C:/Users/a/p.zsf", "c:/Users/a/p.zsf"},
      {"file:///c%3A/Users/a/p.zsf", "c:/Users/a/p.zsf"},  // as VS Code writes it
      {"file://server/share/p.zsf", "//server/share/p.zsf"},
      {"file:///home/a/", "/home/a"},
      {"file:///a%2", "/a%2"},
      {"file:///a%41", "/aA"},  // the last three bytes
      {"file:///a%00b", nullptr},
      {"untitled:Untitled-1", nullptr},
      {"file://", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> path = pathFromUri(c.uri);
    if (c.path) {
      EXPECT_EQ(path, std::optional<std::string>(c.path)) << c.uri;
    } else {
      EXPECT_EQ(path, std::nullopt) << c.uri;
    }
  }
}

TEST(LspUri, UrisFromPathsAndBack) {
  EXPECT_EQ(uriFromPath("/home/a b/p#1.zsf"), "file:///home/a%20b/p%231.zsf");
  EXPECT_EQ(uriFromPath("C:\\Users\\a\\p.zsf"), "file:///c:/Users/a/p.zsf");
  for (const char* p : {"/home/a b/\xc3\xa9%.zsf", "c:/x/y", "//server/share/p"}) {
    EXPECT_EQ(pathFromUri(uriFromPath(p)), std::optional<std::string>(p)) << p;
  }
}

TEST(LspUri, Folders) {
  EXPECT_EQ(parentFolder("/a/b/p.zsf"), "/a/b");
  EXPECT_EQ(parentFolder("/p.zsf"), "/");
  EXPECT_EQ(parentFolder("/"), "");
  EXPECT_EQ(parentFolder("c:/p.zsf"), "c:/");
  EXPECT_EQ(parentFolder("c:/"), "");
  EXPECT_EQ(joinPath("/", "ZARN.HED"), "/ZARN.HED");
  EXPECT_TRUE(isWithin("/w/a/p.zsf", "/w"));
  EXPECT_TRUE(isWithin("/w", "/w/"));
  EXPECT_FALSE(isWithin("/wx/p.zsf", "/w"));
  EXPECT_TRUE(isWithin("C:\\W\\p.zsf", "c:/W"));
}

}  // namespace
}  // namespace zarn::lsp
