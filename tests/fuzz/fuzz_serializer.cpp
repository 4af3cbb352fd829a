// Opens arbitrary bytes as a tagged and as an untagged stream and reads
// every kind of field; what was read must survive a write and a re-read.
#include "file/Serializer.h"

#include <cstdlib>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

// Untagged streams carry a table that the reader skips; keep that shape.
void EmptyTable(CSerializer& out) {
  // A tagged stream gets nothing here; an untagged one gets field 0 written as 0u, so that each
  // SkipFieldTable call in Load or Read finds the same shape on the re-read.
  if (!out.IsTagged()) out.WriteInt(0, 0u);
}

// Save and Load must use the same field ids in the same order, or the write-and-reread comparison
// in the entry point sees different values.
struct Inner : ISerializable {
  int32_t i = 0;
  std::string t;
  std::vector<std::map<std::string, std::string>> maps;
  void Save(CSerializer& out) const override {
    EmptyTable(out);
    out.WriteInt(1, i);
    out.WriteText(2, t);
    out.WriteContainer(3, maps);
  }
  void Load(CSerializer& in) override {
    in.SkipFieldTable();
    in.ReadInt(1, i);
    in.ReadText(2, t);
    in.ReadContainer(3, maps);
  }
  // Used by Fields::operator== for the inner object, each list element and the pointee of ptr.
  bool operator==(const Inner& o) const { return i == o.i && t == o.t && maps == o.maps; }
};

// Holds Inner by value, in a list and behind a shared_ptr, so object, container and pointer reads
// each recurse into Inner's Load.
struct Outer : ISerializable {
  uint32_t u = 0;
  Inner inner;
  std::list<Inner> list;
  // Starts non-null; Fields::operator== requires both pointers non-null, so a read that left it
  // empty would abort.
  std::shared_ptr<Inner> ptr = std::make_shared<Inner>();
  void Save(CSerializer& out) const override {
    EmptyTable(out);
    out.WriteInt(1, u);
    out.WriteObject(2, inner);
    out.WriteContainer(3, list);
    out.WriteObject(4, ptr);
  }
  void Load(CSerializer& in) override {
    in.SkipFieldTable();
    in.ReadInt(1, u);
    in.ReadObject(2, inner);
    in.ReadContainer(3, list);
    in.ReadObject(4, ptr);
  }
};

// Handles only a std::any holding int32_t, and returns true just in that case; any other type is
// left untouched.
struct IntExt : ISerializerExtension {
  bool Save(CSerializer& out, const std::any& v) override {
    const int32_t* p = std::any_cast<int32_t>(&v);
    if (p) out.WriteInt(1, *p);
    return p != nullptr;
  }
  bool Load(CSerializer& in, std::any& v) override {
    int32_t* p = std::any_cast<int32_t>(&v);
    if (p) in.ReadInt(1, *p);
    return p != nullptr;
  }
};

// One field of every kind the serializer reads; defaults stay in place for fields the input does
// not supply, on both reads alike.
struct Fields {
  uint8_t b = 0;
  bool f = false;
  int32_t i = 0;
  uint32_t u = 0;
  std::string t;
  std::pair<std::string, std::string> pair;
  std::vector<std::string> texts;
  std::set<std::string> set;
  std::map<std::string, std::map<std::string, std::string>> maps;
  Outer outer;
  // Starting as int32_t gives IntExt a typed slot to fill; the value any_cast in operator== throws
  // std::bad_any_cast if either side holds another type.
  std::any any = int32_t(0);

  // Field ids and order here must mirror Write exactly.
  void Read(CSerializer& r) {
    r.SkipFieldTable();
    r.ReadByte(1, b);
    r.ReadBool(2, f);
    r.ReadInt(3, i);
    r.ReadInt(4, u);
    r.ReadText(5, t);
    r.ReadPair(6, pair);
    r.ReadContainer(7, texts);
    r.ReadContainer(8, set);
    r.ReadContainer(9, maps);
    r.ReadObject(10, outer);
    r.ReadAny(11, any);
  }
  void Write(CSerializer& w) const {
    EmptyTable(w);
    w.WriteByte(1, b);
    w.WriteBool(2, f);
    w.WriteInt(3, i);
    w.WriteInt(4, u);
    w.WriteText(5, t);
    w.WritePair(6, pair);
    w.WriteContainer(7, texts);
    w.WriteContainer(8, set);
    w.WriteContainer(9, maps);
    w.WriteObject(10, outer);
    w.WriteAny(11, any);
  }
  // Outer has no operator==, so its members are compared one by one, ptr by the object it points
  // to.
  bool operator==(const Fields& o) const {
    return b == o.b && f == o.f && i == o.i && u == o.u && t == o.t && pair == o.pair &&
           texts == o.texts && set == o.set && maps == o.maps && outer.u == o.outer.u &&
           outer.inner == o.outer.inner && outer.list == o.outer.list &&
           outer.ptr && o.outer.ptr && *outer.ptr == *o.outer.ptr &&
           std::any_cast<int32_t>(any) == std::any_cast<int32_t>(o.any);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IntExt ext;
  // The static initialiser registers the extension once per process, not once per input.
  static bool registered = (CSerializer::RegisterExtension(&ext), true);
  (void)registered;

  // Each input is read both as a tagged and as an untagged stream, with a fresh Fields each time.
  for (bool tagged : {true, false}) {
    Fields a;
    CSerializer r(tagged);
    r.Open(data, size);
    a.Read(r);

    CSerializer w(tagged);
    a.Write(w);
    // Finish yields the written block; its bytes are read back under the same tagging.
    auto block = w.Finish();
    Fields b;
    CSerializer r2(tagged);
    r2.Open(block.Data(), block.Size());
    b.Read(r2);
    // Whatever the first read produced must come back unchanged.
    if (!(a == b)) std::abort();
  }
  return 0;
}
