// Pack archive indexes. An archive is a 3-byte magic, "pf0" to "pf3", an
// index, then the stored files, uncompressed. Numbers are little-endian.
//   pf0      u32 n, then n x (260-byte name, NUL-terminated within the 260
//            bytes; u32 offset; u32 size); offsets count from the magic
//   pf1-pf3  u32 length L, then L index bytes: a serializer stream read in
//            sequence, holding a field table (skipped), u32 n, and per entry
//            its name (text) followed by
//              pf1      i32 offset, i32 size
//              pf2/pf3  a CHeader object (archive path, ignored; i32
//                       offset; i32 size)
//            offsets count from the start of the file; pf3 index bytes are
//            XORed with the 20-byte index key, byte i with key[i % 20]
// A pack may follow a program in the same file. A file beginning "MZ"
// gives the magic's offset (the base) as u32 at 28, or when that is 0 in
// its last 4 bytes; any other file that does not begin with a magic may
// give it in its last 4 bytes. Only pf0 offsets move with the base.
#pragma once

#include "file/PackFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta {

constexpr size_t kPackKeySize = 20;
using PackKey = std::array<uint8_t, kPackKeySize>;

// pf0 entry layout.
constexpr size_t kPackNameSize = 260;
constexpr size_t kPackEntrySize = kPackNameSize + 8;

// The key used for pf3 indexes: the build's unless replaced.
PackKey& PackIndexKey();
// Reads 40 hexadecimal digits; true on failure (key unchanged).
bool ParsePackKey(std::string_view hex, PackKey& key);
// XORs byte i of bytes with key[i % 20]; its own inverse.
void ScramblePackIndex(uint8_t* bytes, size_t n, const PackKey& key);

// Where the pack inside a file begins.
struct PackStart {
  int version = -1;  // 0 to 3
  int64_t base = 0;  // file offset of the magic
};
// Finds the magic of the pack in disk; true when there is none.
bool FindPackStart(CFile& disk, PackStart& start);

// Reads the index of the pack in disk, whose file is path, into entries
// (path is their archive path). True on failure; entries read before it
// stay. The index is never trusted: no more is allocated than the file
// holds, reading stops at the end of the index, and an entry whose window
// is negative or leaves the file is dropped.
bool ReadPackIndex(CFile& disk, const std::string& path, CPackFile::EntryTable& entries);

} // namespace orvanta
