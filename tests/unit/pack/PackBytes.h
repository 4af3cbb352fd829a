// Archive bytes laid out by hand from the format's tables, without the
// project's writer, so that reader and writer cannot share a mistake.
#pragma once

#include "file/PackIndex.h"

#include <string>
#include <vector>

namespace packbytes {

inline std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
  return s;
}

inline std::string Text(const std::string& s) { return Le32(uint32_t(s.size())) + s; }

// A field table of n made-up pairs; a reader in sequence must skip it.
inline std::string Table(uint32_t n) {
  std::string t = Le32(n);
  for (uint32_t i = 0; i < n; ++i) t += Le32(i + 7) + Le32(1000 + i);
  return t;
}

struct Entry {
  std::string name;
  std::string data;
};

// What a pf1-pf3 index may vary: the made-up pairs of its field tables
// (the top table, and one more in each header), the path in each header.
struct Layout {
  uint32_t tablePairs = 2;
  std::string headerPath = "elsewhere.pfs";
};

// A pack whose magic will sit at file offset base; data follows the index
// in entry order.
inline std::string Pack(int version, const std::vector<Entry>& entries, uint32_t base = 0,
                        const Layout& layout = {},
                        const orvanta::PackKey& key = orvanta::PackIndexKey()) {
  std::string head = {'p', 'f', char('0' + version)};
  std::string data;
  if (version == 0) {
    uint32_t at = uint32_t(3 + 4 + 268 * entries.size());
    head += Le32(uint32_t(entries.size()));
    for (const Entry& e : entries) {
      std::string name = e.name;
      name.resize(260, '\0');
      head += name + Le32(at + uint32_t(data.size())) + Le32(uint32_t(e.data.size()));
      data += e.data;
    }
    return head + data;
  }
  // Index length is known before the offsets: build it twice.
  std::string index;
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t at = base + uint32_t(3 + 4 + index.size());
    index = Table(layout.tablePairs) + Le32(uint32_t(entries.size()));
    data.clear();
    for (const Entry& e : entries) {
      uint32_t off = at + uint32_t(data.size());
      index += Text(e.name);
      if (version == 1) {
        index += Le32(off) + Le32(uint32_t(e.data.size()));
      } else {
        std::string header = Table(layout.tablePairs ? layout.tablePairs + 1 : 0) +
                             Text(layout.headerPath) + Le32(off) + Le32(uint32_t(e.data.size()));
        index += Le32(uint32_t(header.size())) + header;
      }
      data += e.data;
    }
  }
  if (version == 3)
    for (size_t i = 0; i < index.size(); ++i) index[i] = char(index[i] ^ key[i % 20]);
  return head + Le32(uint32_t(index.size())) + index + data;
}

} // namespace packbytes
