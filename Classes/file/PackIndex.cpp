/*
 * Turns an archive's index into entry windows. FindPackStart finds the magic and its version,
 * either at offset 0 or through an offset stored in the file. ReadPackIndex then hands the pack to
 * ReadPf0 for the fixed-size table, or to ReadTagged for the serializer stream, which descrambles
 * pf3 bytes first. Both add entries only through AddEntry.
 */
#include "file/PackIndex.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "util/StringUtil.h"

#ifndef ORVANTA_PF3_KEY
#error "ORVANTA_PF3_KEY (40 hexadecimal digits) must be defined by the build"
#endif

namespace orvanta {

namespace {

uint32_t U32(const uint8_t* b) {
  // Little-endian: bytes 01 02 00 00 give 0x201, which is 513.
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads a u32 at pos; true on failure.
bool ReadU32At(CFile& disk, int64_t pos, uint32_t& v) {
  uint8_t b[4];
  if (disk.Seek(pos, 0) != 0 || disk.Read(b, 4) != 4) return true;
  v = U32(b);
  return false;
}

// The version of the magic at pos, -1 when there is none.
int MagicAt(CFile& disk, int64_t pos) {
  char m[3];
  if (disk.Seek(pos, 0) != 0 || disk.Read(m, 3) != 3) return -1;
  if (m[0] != 'p' || m[1] != 'f' || m[2] < '0' || m[2] > '3') return -1;
  return m[2] - '0';
}

// Adds the window (offset, size) of the file path under name, when it lies
// inside the file.
void AddEntry(CPackFile::EntryTable& entries, std::string name, const std::string& path,
              int64_t offset, int64_t size, int64_t fileSize) {
  // Each bound is checked before the sum, so offset + size cannot overflow; in a 100-byte file,
  // offset 90 with size 20 reaches 110 and is dropped.
  if (offset < 0 || size < 0 || offset > INT32_MAX || size > INT32_MAX || offset + size > fileSize)
    return;
  entries[std::move(name)] = CPackFile::CHeader(path, int32_t(offset), int32_t(size));
}

bool ReadPf0(CFile& disk, const std::string& path, int64_t base, int64_t fileSize,
             CPackFile::EntryTable& entries) {
  uint32_t count;
  // This read leaves the stream just past the count, at base + 7, where the entries follow back to
  // back.
  if (ReadU32At(disk, base + 3, count)) return true;
  uint8_t e[kPackEntrySize];
  // A count larger than the file ends at the first short read.
  for (uint32_t i = 0; i < count; ++i) {
    if (disk.Read(e, sizeof e) != int(sizeof e)) return true;
    size_t len = strnlen(reinterpret_cast<const char*>(e), kPackNameSize);
    // A name filling all 260 bytes has no NUL and keeps all 260; the offset is shifted by base,
    // the size is not.
    AddEntry(entries, std::string(reinterpret_cast<const char*>(e), len), path,
             base + U32(e + kPackNameSize), U32(e + kPackNameSize + 4), fileSize);
  }
  return false;
}

bool ReadTagged(CFile& disk, const std::string& path, int version, int64_t base, int64_t fileSize,
                CPackFile::EntryTable& entries) {
  uint32_t length;
  if (ReadU32At(disk, base + 3, length)) return true;
  // Only what the file holds; the rest of a longer index reads as absent.
  size_t n = size_t(std::clamp<int64_t>(fileSize - (base + 7), 0, std::min<int64_t>(length, INT_MAX)));
  // At least one byte is allocated so the pointer is valid even when n is 0.
  auto bytes = std::make_unique<uint8_t[]>(n ? n : 1);
  n = size_t(std::max(disk.Read(bytes.get(), int(n)), 0));
  if (version == 3) ScramblePackIndex(bytes.get(), n, PackIndexKey());

  CSerializer in(false);
  in.Open(bytes.get(), n);
  in.SkipFieldTable();
  uint32_t count = 0;
  in.ReadInt(0, count);
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    if (in.ReadText(0, name)) break;
    if (version == 1) {
      int32_t offset, size;
      if (in.ReadInt(0, offset) || in.ReadInt(0, size)) break;
      // pf1 offsets already count from the file start, so base is not added.
      AddEntry(entries, std::move(name), path, offset, size, fileSize);
    } else {
      // A header cut short keeps size -1 and is dropped.
      CPackFile::CHeader h("", 0, -1);
      if (in.ReadObject(0, h)) break;
      AddEntry(entries, std::move(name), path, h.offset, h.size, fileSize);
    }
  }
  return false;
}

} // namespace

PackKey& PackIndexKey() {
  static PackKey key = [] {
    PackKey k{};
    // Parsed once, on the first call; callers get a reference and may replace the key.
    ParsePackKey(ORVANTA_PF3_KEY, k);
    return k;
  }();
  return key;
}

bool ParsePackKey(std::string_view hex, PackKey& key) {
  if (hex.size() != 2 * kPackKeySize) return true;
  PackKey k;
  for (size_t i = 0; i < kPackKeySize; ++i) {
    int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return true;
    // The first digit of each pair is the high nibble: "a5" gives 0xA5.
    k[i] = uint8_t(hi << 4 | lo);
  }
  key = k;
  return false;
}

void ScramblePackIndex(uint8_t* bytes, size_t n, const PackKey& key) {
  // Byte 21 is XORed with key[1], since 21 % 20 is 1.
  for (size_t i = 0; i < n; ++i) bytes[i] ^= key[i % kPackKeySize];
}

bool FindPackStart(CFile& disk, PackStart& start) {
  // Reset first, so a failed search leaves version -1 and base 0.
  start = {};
  char head[3];
  if (disk.Seek(0, 0) != 0 || disk.Read(head, 3) != 3) return true;
  int version = MagicAt(disk, 0);
  if (version >= 0) {
    start.version = version;
    return false;
  }
  int64_t size = disk.GetSize();
  uint32_t base = 0;
  // An MZ file tries the offset at 28 first; a 0 there, or any other file, falls back to the last
  // 4 bytes, which needs at least 4 bytes.
  bool mz = head[0] == 'M' && head[1] == 'Z';
  if (mz && ReadU32At(disk, 28, base)) return true;
  if (base == 0 && (size < 4 || ReadU32At(disk, size - 4, base))) return true;
  version = MagicAt(disk, base);
  if (version < 0) return true;
  start.version = version;
  start.base = base;
  return false;
}

bool ReadPackIndex(CFile& disk, const std::string& path, CPackFile::EntryTable& entries) {
  PackStart start;
  if (FindPackStart(disk, start)) return true;
  int64_t size = disk.GetSize();
  if (start.version == 0) return ReadPf0(disk, path, start.base, size, entries);
  return ReadTagged(disk, path, start.version, start.base, size, entries);
}

} // namespace orvanta
