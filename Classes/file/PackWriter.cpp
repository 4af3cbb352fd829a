/*
 * Builds a pack in one pass over the output. WritePack checks every source, builds the head once
 * with zero offsets to learn its length, and gives each source the offset after the head and the
 * sources before it. It then builds the head again with those offsets, writes it, and copies each
 * window in order.
 */
#include "file/PackWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace orvanta {

namespace {

void PutU32(std::string& s, uint32_t v) {
  // Least significant byte first, matching the little-endian reader.
  for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
}

// The bytes from the magic to the end of the index. offsets[i] is the
// stored offset of source i.
std::string Head(int version, const std::vector<PackSource>& sources,
                 const std::vector<int64_t>& offsets, const PackKey& key) {
  std::string head = {'p', 'f', char('0' + version)};
  if (version == 0) {
    PutU32(head, uint32_t(sources.size()));
    for (size_t i = 0; i < sources.size(); ++i) {
      char name[kPackNameSize] = {};
      // The array starts zeroed and names were checked to be shorter than 260 bytes, so at least
      // one NUL follows each name.
      std::memcpy(name, sources[i].name.data(), sources[i].name.size());
      head.append(name, sizeof name);
      PutU32(head, uint32_t(offsets[i]));
      PutU32(head, uint32_t(sources[i].window.size));
    }
    return head;
  }
  CSerializer index(false);
  // The index is untagged, matching the reader, which skips this table before reading the count.
  index.WriteInt(0, 0u); // an empty field table
  index.WriteInt(0, uint32_t(sources.size()));
  for (size_t i = 0; i < sources.size(); ++i) {
    index.WriteText(0, sources[i].name);
    if (version == 1) {
      index.WriteInt(0, int32_t(offsets[i]));
      index.WriteInt(0, sources[i].window.size);
    } else {
      // The archive path stays empty; the reader ignores it and uses the archive's own path.
      index.WriteObject(0, CPackFile::CHeader("", int32_t(offsets[i]), sources[i].window.size));
    }
  }
  CBinaryStream::CMemoryInfo bytes = index.Finish();
  // Scrambling happens after serialization and keeps the size, so the length stored below is that
  // of the scrambled bytes.
  if (version == 3) ScramblePackIndex(bytes.Data(), bytes.Size(), key);
  PutU32(head, uint32_t(bytes.Size()));
  head.append(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
  return head;
}

// Copies the window's bytes to out; true on failure. The archive path is
// an operating-system path, taken as it is.
bool CopyWindow(const CPackFile::CHeader& w, std::FILE* out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(w.archivePath.c_str(), "rb"), std::fclose);
  if (!in || fseeko(in.get(), w.offset, SEEK_SET) != 0) return true;
  std::vector<char> buffer(1 << 16);
  for (size_t left = size_t(w.size); left > 0;) {
    size_t n = std::fread(buffer.data(), 1, std::min(left, buffer.size()), in.get());
    // A zero read means the source ended before the window did, or failed.
    if (n == 0 || std::fwrite(buffer.data(), 1, n, out) != n) return true;
    left -= n;
  }
  return false;
}

} // namespace

bool WritePack(std::FILE* out, int version, const std::vector<PackSource>& sources,
               const PackKey& key, std::string& error) {
  if (version < 0 || version > 3) {
    error = "the version must be 0 to 3";
    return true;
  }
  for (const PackSource& s : sources) {
    if (s.name.empty() || s.name.find('\0') != std::string::npos ||
        (version == 0 && s.name.size() >= kPackNameSize)) {
      error = "entry name not storable in this version: " + s.name;
      return true;
    }
    if (s.window.offset < 0 || s.window.size < 0) {
      error = "bad source window for " + s.name;
      return true;
    }
  }
  int64_t base = ftello(out);
  if (base < 0) {
    error = "cannot tell the output position";
    return true;
  }
  // The index's length does not depend on the offsets it holds.
  std::vector<int64_t> offsets(sources.size());
  // First pass, with zero offsets, only to learn where the stored files begin.
  int64_t at = int64_t(Head(version, sources, offsets, key).size());
  for (size_t i = 0; i < sources.size(); ++i) {
    // Example: a 50-byte head and sizes 10 and 20 give pf0 offsets 50 and 60; a pf1 pack at base
    // 1000 gets 1050 and 1060; at ends at 80.
    offsets[i] = version == 0 ? at : base + at;
    at += sources[i].window.size;
  }
  // Every window must be addressable by 32-bit signed numbers.
  if (base + at > INT32_MAX) {
    error = "archive larger than 2 GiB";
    return true;
  }
  // Second pass with the real offsets; its length matches the first, so the offsets stay correct.
  std::string head = Head(version, sources, offsets, key);
  if (std::fwrite(head.data(), 1, head.size(), out) != head.size()) {
    error = "write failed";
    return true;
  }
  for (const PackSource& s : sources) {
    if (CopyWindow(s.window, out)) {
      error = "cannot copy " + s.window.archivePath + " into the archive";
      return true;
    }
  }
  return false;
}

} // namespace orvanta
