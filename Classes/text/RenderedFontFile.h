// One character's entry of a .rft pre-rendered font, seen as a file of its
// own. A .rft file is the magic "rft0" to "rft3", a directory of
// (offset, length) pairs, little-endian 32-bit, one per code of the
// variant's ranges, then the entries: image files, one per character.
// In rft3, the entry of code 0 is an ini header, section FONT.
#pragma once

#include <memory>
#include <string>

#include "file/FileFactory.h"

namespace orvanta {

class CRenderedFontFile : public CFile {
public:
  explicit CRenderedFontFile(const CFileFactory* files) : m_files(files) {}

  // Opens the entry of code in path (or path + ".rft"); true when neither
  // file opens, the magic is unknown, the code lies in no range or the
  // entry lies outside the file.
  bool Open(const std::string& path, uint16_t code);
  // A name alone names no entry: always true.
  bool Open(const std::string& name) override;

  std::unique_ptr<CFile> Clone(bool copy) const override;
  // Reads stop at the end of the entry.
  int Read(void* buffer, int len) override;
  // Positions count from the entry start; a target outside the entry fails
  // (-1) and moves nothing.
  int Seek(int64_t offset, int origin) override;
  // -1 outside the entry.
  int64_t Tell() override;
  int64_t GetSize() override { return m_length; }
  int Close() override;

  int GetVariant() const { return m_variant; }
  bool IsColor() const { return m_color; }

private:
  const CFileFactory* m_files;
  std::unique_ptr<CFile> m_file;
  int64_t m_offset = 0, m_length = 0;
  int m_variant = 0;  // 0 rft0, 1 rft1 and rft2, 3 rft3
  bool m_color = false;
};

} // namespace orvanta
