/*
 * Checks how CFileName splits a path at the last separator it is given (backslash when none is
 * given) into directory, file name, base name and extension, taking the extension after the last
 * dot of the file name only.
 */
#include "file/FileName.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(FileName, Parts) {
  struct {
    const char* path;
    char sep;
    const char* dir;
    const char* dirSep;
    const char* file;
    const char* base;
    const char* noExt;
    const char* ext;
  } cases[] = {
      {"image\\bg\\room.png", '\\', "image\\bg", "image\\bg\\", "room.png", "room", "image\\bg\\room", "png"},
      {"room.png", '\\', "", "", "room.png", "room", "room", "png"},
      {"a\\b.c\\readme", '\\', "a\\b.c", "a\\b.c\\", "readme", "readme", "a\\b.c\\readme", ""},
      {"save\\slot.tar.gz", '\\', "save", "save\\", "slot.tar.gz", "slot.tar", "save\\slot.tar", "gz"},
      {"dir\\", '\\', "dir", "dir\\", "", "", "dir\\", ""},
      {".hidden", '\\', "", "", ".hidden", "", "", "hidden"},
      {"a/b\\c.txt", '/', "a", "a/", "b\\c.txt", "b\\c", "a/b\\c", "txt"},
      {"", '\\', "", "", "", "", "", ""},
  };
  for (auto& c : cases) {
    // With '/' as the separator, the backslash in "a/b\\c.txt" is plain text, so the file name is
    // "b\\c.txt". ".hidden" shows that even a leading dot splits, leaving an empty base and the
    // extension "hidden".
    CFileName n(c.path, c.sep);
    SCOPED_TRACE(c.path);
    EXPECT_EQ(n.GetPath(), c.path);
    EXPECT_EQ(n.GetDirectory(), c.dir);
    EXPECT_EQ(n.GetDirectoryWithSeparator(), c.dirSep);
    EXPECT_EQ(n.GetFileName(), c.file);
    EXPECT_EQ(n.GetBaseName(), c.base);
    EXPECT_EQ(n.GetPathWithoutExtension(), c.noExt);
    EXPECT_EQ(n.GetExtension(), c.ext);
  }
}

TEST(FileName, DefaultSeparatorIsBackslash) {
  CFileName n("a/b\\c.d");
  EXPECT_EQ(n.GetDirectory(), "a/b");
  EXPECT_EQ(n.GetFileName(), "c.d");
}
