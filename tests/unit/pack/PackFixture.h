// A temporary game folder with clean archive caches, and readers that go
// through the engine's lookup.
#pragma once

#include "file/PackFile.h"
#include "file/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class PackTest : public ::testing::Test {
protected:
  void SetUp() override {
    orvanta::ClearArchiveCaches();
    orvanta::SetMainPackPath("root.pfs");
  }
  void TearDown() override { orvanta::ClearArchiveCaches(); }

  // What the lookup of name reads; "<miss>" when it does not open.
  static std::string Contents(const std::string& name) {
    orvanta::COrvantaPackFile f;
    if (f.Open(name)) return "<miss>";
    std::string s;
    orvanta::ReadAll(f, s);
    return s;
  }
  // Every entry of a mounted archive with the bytes its window holds.
  static std::map<std::string, std::string> Entries(const std::string& archive) {
    std::map<std::string, std::string> out;
    for (const auto& [name, h] : orvanta::CPackFile::ArchiveIndex()[archive]) {
      orvanta::CFile f;
      std::string bytes(size_t(h.size), '\0');
      if (f.Open(h.archivePath) || f.Seek(h.offset, 0) || f.Read(bytes.data(), h.size) != h.size)
        bytes = "<unreadable>";
      out[name] = bytes;
    }
    return out;
  }

  TempDir m_dir;
};
