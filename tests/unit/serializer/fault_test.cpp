/*
 * Feeds CSerializer damaged streams and checks what Faulted reports. Sample builds one tagged
 * stream with ints, text, containers, a pair and nested objects, and ReadSample reads every field
 * back and returns the fault flag. The tests cut that stream at every length, leave fields out,
 * corrupt a nested length, and supply hand-built field tables whose counts, lengths and positions
 * claim more than is there. A counting allocator records how many bytes containers reserve while
 * reading, to show that each size is weighed against the remaining bytes first.
 */
#include "TestObjects.h"
#include "file/Serializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace orvanta;
using serializer_test::Leaf;
using serializer_test::U32;

namespace {

std::string Bytes(CSerializer& s) {
  auto b = s.Finish();
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

// Holds a byte, a nested object, a container of objects and a map, so a fault can arise at each
// depth.
struct Node : ISerializable {
  uint8_t flag = 0;
  Leaf leaf;
  std::vector<Leaf> leaves;
  std::map<std::string, int32_t> names;
  void Save(CSerializer& out) const override {
    out.WriteByte(1, flag);
    out.WriteObject(2, leaf);
    out.WriteContainer(3, leaves);
    out.WriteContainer(4, names);
  }
  void Load(CSerializer& in) override {
    in.ReadByte(1, flag);
    in.ReadObject(2, leaf);
    in.ReadContainer(3, leaves);
    in.ReadContainer(4, names);
  }
};

// A top level with every kind of value and a nested object two deep.
std::string Sample() {
  Node n;
  n.flag = 1;
  n.leaf = Leaf{};
  n.leaf.a = 5;
  n.leaf.t = "leaf";
  n.leaves.resize(2);
  n.leaves[1].t = "second";
  n.names = {{"a", 1}, {"bc", 2}};
  CSerializer s;
  s.WriteInt(1, 10);
  s.WriteText(2, "hello");
  s.WriteContainer(3, std::vector<std::string>{"x", "yz"});
  s.WriteObject(4, n);
  s.WritePair(5, std::pair<std::string, uint8_t>("p", 7));
  return Bytes(s);
}

// Reads every field of Sample(); whether the stream was damaged.
bool ReadSample(const std::string& bytes) {
  CSerializer r;
  r.Open(bytes.data(), bytes.size());
  int32_t i = 0;
  std::string t;
  std::vector<std::string> v;
  Node n;
  std::pair<std::string, uint8_t> p;
  r.ReadInt(1, i);
  r.ReadText(2, t);
  r.ReadContainer(3, v);
  r.ReadObject(4, n);
  r.ReadPair(5, p);
  // The result is the fault flag: true means some read met damaged data.
  return r.Faulted();
}

// Counts the bytes a container allocates, to show that a lying count is
// refused before anything is reserved for it.
size_t g_allocated = 0;
// A stateless allocator: the converting constructor lets std::map rebind it to its node type, and
// all instances compare equal, so containers may free each other's memory.
template <class T> struct Counting {
  using value_type = T;
  Counting() = default;
  template <class U> Counting(const Counting<U>&) {}
  T* allocate(size_t n) {
    g_allocated += n * sizeof(T);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
  template <class U> bool operator==(const Counting<U>&) const { return true; }
};

} // namespace

TEST(SerializerFault, IntactStreamIsNotFaulted) { EXPECT_FALSE(ReadSample(Sample())); }

TEST(SerializerFault, EveryTruncationFaults) {
  const std::string good = Sample();
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    // Every proper prefix must fault when all fields are read, down to the empty string.
    EXPECT_TRUE(ReadSample(good.substr(0, n)));
  }
}

TEST(SerializerFault, AbsentFieldsDoNotFault) {
  CSerializer s;
  s.WriteInt(1, 1);
  const std::string bytes = Bytes(s);
  const std::string empty = U32(0); // a table of no fields
  for (const std::string* b : {&bytes, &empty}) {
    CSerializer r;
    r.Open(b->data(), b->size());
    int32_t i = 0;
    std::string t = "keep";
    std::vector<int32_t> v;
    Leaf leaf;
    std::any any;
    // A read of an absent id returns true, leaves its destination as it was and does not set the
    // fault flag; a table with no fields behaves the same.
    EXPECT_TRUE(r.ReadText(2, t));
    EXPECT_TRUE(r.ReadContainer(3, v));
    EXPECT_TRUE(r.ReadObject(4, leaf));
    EXPECT_TRUE(r.ReadAny(5, any));
    EXPECT_TRUE(r.ReadInt(9, i));
    EXPECT_FALSE(r.Faulted());
    EXPECT_EQ(t, "keep");
  }
}

// Damage inside a nested object whose own length is right reaches the top,
// and the next Open starts clean.
TEST(SerializerFault, NestedFaultPropagates) {
  Node n;
  n.leaf.t = "abc";
  CSerializer s;
  s.WriteObject(1, n);
  std::string bytes = Bytes(s);
  size_t at = bytes.find(U32(3) + "abc");
  ASSERT_NE(at, std::string::npos);
  // The leaf text's length grows from 3 to 4 while the enclosing lengths stay right, so only the
  // read inside the leaf runs past its sub-stream.
  bytes.replace(at, 4, U32(4)); // one past the leaf's end
  CSerializer r;
  r.Open(bytes.data(), bytes.size());
  Node got;
  r.ReadObject(1, got);
  EXPECT_TRUE(r.Faulted());
  EXPECT_EQ(got.leaf.t, "");
  const std::string fresh = Sample();
  // Open clears the fault left by the previous stream.
  r.Open(fresh.data(), fresh.size());
  EXPECT_FALSE(r.Faulted());
}

// Counts, lengths and positions are weighed against the bytes that remain,
// counts by the smallest encoding of their elements, before any
// allocation.
TEST(SerializerFault, LyingSizesFaultWithoutAllocating) {
  using Bytes8 = std::vector<uint8_t, Counting<uint8_t>>;
  using Ints = std::vector<int32_t, Counting<int32_t>>;
  using Pairs = std::vector<std::pair<std::string, std::string>,
                            Counting<std::pair<std::string, std::string>>>;
  using Map = std::map<std::string, uint8_t, std::less<>,
                       Counting<std::pair<const std::string, uint8_t>>>;
  using Nested = std::vector<Ints, Counting<Ints>>;
  const std::string zero8(8, '\0');
  // A one-field table: count 1, id 1, position 12 (just past the 4-byte count and the 8-byte
  // entry), then the value.
  const auto field1 = [](const std::string& value) { return U32(1) + U32(1) + U32(12) + value; };
  struct Case {
    const char* what;
    std::string bytes;
    std::function<void(CSerializer&)> read;
    bool fault;
  };
  // Each count is weighed against the 8 bytes after it at its element's smallest size: 1 for
  // bytes, 4 for ints, 8 for text pairs (two empty lengths), 5 for text-to-byte map entries and 4
  // for nested containers (an empty count). So 2 ints fit and 3 do not, and 2 map entries would
  // need 10.
  const Case cases[] = {
      {"bytes: count = remaining", field1(U32(8) + zero8),
       [](CSerializer& r) { Bytes8 v; r.ReadContainer(1, v); }, false},
      {"bytes: count > remaining", field1(U32(9) + zero8),
       [](CSerializer& r) { Bytes8 v; r.ReadContainer(1, v); }, true},
      {"ints: count = remaining / 4", field1(U32(2) + zero8),
       [](CSerializer& r) { Ints v; r.ReadContainer(1, v); }, false},
      {"ints: count > remaining / 4", field1(U32(3) + zero8),
       [](CSerializer& r) { Ints v; r.ReadContainer(1, v); }, true},
      {"ints: huge count", field1(U32(0xFFFFFFFF) + zero8),
       [](CSerializer& r) { Ints v; r.ReadContainer(1, v); }, true},
      {"text pairs: count = remaining / 8", field1(U32(1) + zero8),
       [](CSerializer& r) { Pairs v; r.ReadContainer(1, v); }, false},
      {"text pairs: count > remaining / 8", field1(U32(2) + zero8),
       [](CSerializer& r) { Pairs v; r.ReadContainer(1, v); }, true},
      {"map text to byte: count > remaining / 5", field1(U32(2) + zero8),
       [](CSerializer& r) { Map v; r.ReadContainer(1, v); }, true},
      {"containers: count > remaining / 4", field1(U32(3) + zero8),
       [](CSerializer& r) { Nested v; r.ReadContainer(1, v); }, true},
      {"text: huge length", field1(U32(0xFFFFFFFF) + zero8),
       [](CSerializer& r) { std::string t; r.ReadText(1, t); }, true},
      {"object: huge length", field1(U32(0xFFFFFFFF) + zero8),
       [](CSerializer& r) { Leaf l; r.ReadObject(1, l); }, true},
      {"object: empty sub-stream", field1(U32(0)),
       [](CSerializer& r) { Leaf l; r.ReadObject(1, l); }, true},
      {"any: huge length", field1(U32(0xFFFFFFFF) + zero8),
       [](CSerializer& r) { std::any a; r.ReadAny(1, a); }, true},
      {"field position far away", U32(1) + U32(1) + U32(0xFFFFFF00) + zero8,
       [](CSerializer& r) { int32_t i; r.ReadInt(1, i); }, true},
      {"field position at the end", U32(1) + U32(1) + U32(12),
       [](CSerializer& r) { uint8_t b; r.ReadByte(1, b); }, true},
      {"table count huge", U32(0x40000000) + U32(1) + U32(12) + zero8,
       [](CSerializer&) {}, true},
      {"no table count", std::string("\0\0\0", 3), [](CSerializer&) {}, true},
  };
  // A sub-stream of length 0 lacks even its table count, a position equal to the stream size
  // leaves no byte to read, and a table of 2^30 entries cannot fit in what follows, so each of
  // these faults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_allocated = 0;
    CSerializer r;
    r.Open(c.bytes.data(), c.bytes.size());
    c.read(r);
    EXPECT_EQ(r.Faulted(), c.fault);
    // In every case, faulted or not, allocation stays within four bytes per input byte.
    EXPECT_LE(g_allocated, 4 * c.bytes.size());
  }
}

// An untagged reader skipping a table that claims more than is there.
TEST(SerializerFault, UntaggedTableSkipFaults) {
  // A table count of 5 needs 40 bytes of entries but only 8 follow, so skipping the table faults,
  // while Open alone does not.
  const std::string bytes = U32(5) + U32(1) + U32(12);
  CSerializer r(false);
  r.Open(bytes.data(), bytes.size());
  EXPECT_FALSE(r.Faulted());
  r.SkipFieldTable();
  EXPECT_TRUE(r.Faulted());
}
