// What the serializer tests share: a u32 in stream order and a small object.
#pragma once

#include "file/Serializer.h"

#include <cstdint>
#include <string>

namespace serializer_test {

inline std::string U32(uint32_t v) {
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

struct Leaf : orvanta::ISerializable {
  int32_t a = 0;
  std::string t;
  void Save(orvanta::CSerializer& out) const override {
    out.WriteInt(1, a);
    out.WriteText(2, t);
  }
  void Load(orvanta::CSerializer& in) override {
    in.ReadInt(1, a);
    in.ReadText(2, t);
  }
};

} // namespace serializer_test
