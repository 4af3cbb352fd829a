/*
 * Checks the tagged layout that CSerializer writes and reads: a u32 field count, (id, position)
 * entries in ascending id order, then the values in write order, with objects stored as
 * length-prefixed sub-streams that carry their own tables. The tests cover lookup by id, repeated
 * ids, standard containers, pointers built through a TSerializerFactory specialisation, and
 * std::any values passed to registered extensions. They also cover the untagged mode that reads
 * the same bytes in sequence, and streams that are truncated or lie about sizes. Here a read
 * returns false when its field was found and true when the field was absent, leaving the
 * destination unchanged.
 */
#include "TestObjects.h"
#include "file/Serializer.h"

#include <gtest/gtest.h>

#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace orvanta;
using serializer_test::Leaf;
using serializer_test::U32;

namespace {

std::string Str(const CBinaryStream::CMemoryInfo& b) {
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

// Hex digits with a space after every four bytes, so each u32 reads as one group, least
// significant byte first.
std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i && i % 4 == 0) out += ' ';
    out += d[uint8_t(s[i]) >> 4];
    out += d[uint8_t(s[i]) & 15];
  }
  return out;
}

struct Mid : ISerializable {
  Leaf leaf;
  std::vector<Leaf> leaves;
  uint32_t n = 0;
  // Saves in id order 7, 3, 4 but loads 3, 4, 7, so reading does not depend on the order of
  // writing.
  void Save(CSerializer& out) const override {
    out.WriteInt(7, n);
    out.WriteObject(3, leaf);
    out.WriteContainer(4, leaves);
  }
  void Load(CSerializer& in) override {
    in.ReadObject(3, leaf);
    in.ReadContainer(4, leaves);
    in.ReadInt(7, n);
  }
};

} // namespace

TEST(Serializer, ThreeIntsMatchTheLayout) {
  CSerializer s;
  s.WriteInt(1, 10);
  s.WriteInt(2, 20);
  s.WriteInt(3, 30);
  auto b = s.Finish();
  // A table of 3 entries ends at 4 + 3*8 = 28 (0x1c), so the ints 10, 20 and 30 sit at 28, 32 and
  // 36.
  EXPECT_EQ(Hex(Str(b)),
            "03000000 01000000 1c000000 02000000 20000000 03000000 24000000 "
            "0a000000 14000000 1e000000");
}

// Ids written out of order, one twice: the table is still ascending and
// holds the later position. Read back, a table listing an id twice in any
// order also gives the later entry.
TEST(Serializer, FieldTableIsAscendingWithTheLaterPosition) {
  CSerializer s;
  s.WriteInt(3, 30);
  s.WriteInt(1, 10);
  s.WriteInt(3, 33);
  s.WriteInt(2, 20);
  auto b = s.Finish();
  // Four writes give a table of three entries: 30 stays at 28 unreferenced, 10 is at 32, 33 at 36
  // and 20 at 40, and id 3 points to 36, the later write.
  EXPECT_EQ(Hex(Str(b)),
            "03000000 01000000 20000000 02000000 28000000 03000000 24000000 "
            "1e000000 0a000000 21000000 14000000");

  // Id 2 is listed at 28 and again at 36; the later entry wins, so two reads 300, and one reads
  // 200 from 32.
  const std::string bytes = U32(3) + U32(2) + U32(28) + U32(1) + U32(32) + U32(2) + U32(36) +
                            U32(100) + U32(200) + U32(300);
  CSerializer r;
  r.Open(bytes.data(), bytes.size());
  uint32_t one = 0, two = 0;
  EXPECT_FALSE(r.ReadInt(2, two));
  EXPECT_FALSE(r.ReadInt(1, one));
  EXPECT_EQ(one, 200u);
  EXPECT_EQ(two, 300u);
  EXPECT_FALSE(r.Faulted());
}

// Fields read in another order, a missing field, an overwritten field.
TEST(Serializer, ReadsByIdInAnyOrder) {
  CSerializer s;
  s.WriteInt(1, 10);
  s.WriteText(2, "二番");
  s.WriteInt(3, uint32_t(0xFFFFFFFF));
  s.WriteByte(4, 7);
  s.WriteText(5, "");
  s.WriteInt(6, 1);
  s.WriteInt(6, -5); // the later write wins
  // Id 0 is not recorded, so HasField(0) is false and ReadBool(0) leaves flag unchanged.
  s.WriteBool(0, true); // id 0 is not a field
  auto b = s.Finish();

  CSerializer r;
  r.Open(b.Data(), b.Size());
  uint32_t u = 0;
  int32_t i = 0, six = 0, missing = 42;
  std::string t, empty = "x";
  uint8_t byte = 0;
  bool flag = false;
  EXPECT_FALSE(r.ReadInt(3, u));
  EXPECT_FALSE(r.ReadInt(1, i));
  EXPECT_FALSE(r.ReadText(5, empty));
  EXPECT_FALSE(r.ReadText(2, t));
  EXPECT_FALSE(r.ReadByte(4, byte));
  EXPECT_FALSE(r.ReadInt(6, six));
  EXPECT_TRUE(r.ReadInt(99, missing));
  EXPECT_TRUE(r.ReadBool(0, flag));
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(t, "二番");
  EXPECT_EQ(empty, "");
  EXPECT_EQ(byte, 7);
  EXPECT_EQ(six, -5);
  EXPECT_EQ(missing, 42);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(r.HasField(6));
  EXPECT_FALSE(r.HasField(0));
}

TEST(Serializer, ContainersRoundTrip) {
  std::vector<std::string> vec = {"a", "", "ccc"};
  std::list<int32_t> lst = {-1, 0, 1};
  std::deque<uint8_t> dq = {1, 2};
  std::set<std::string> st = {"x", "y"};
  std::map<std::string, std::string> mp = {{"k", "v"}, {"", "empty key"}};
  std::unordered_map<std::string, std::vector<uint32_t>> um = {{"u", {1, 2, 3}}, {"w", {}}};
  std::map<int32_t, std::set<int32_t>> read = {{1, {1}}, {2, {2}}};
  std::vector<bool> bools = {true, false, true};
  std::pair<std::string, std::string> pr = {"left", "right"};

  CSerializer s;
  s.WriteContainer(1, vec);
  s.WriteContainer(2, lst);
  s.WriteContainer(3, dq);
  s.WriteContainer(4, st);
  s.WriteContainer(5, mp);
  s.WriteContainer(6, um);
  s.WriteContainer(7, std::map<int32_t, std::set<int32_t>>{{5, {6, 7}}});
  s.WriteContainer(8, bools);
  s.WritePair(9, pr);
  auto b = s.Finish();

  CSerializer r;
  r.Open(b.Data(), b.Size());
  // These destinations start with other contents, and so does read, to show that reading a
  // container replaces what was there instead of merging.
  decltype(vec) vec2 = {"old"};
  decltype(lst) lst2;
  decltype(dq) dq2;
  decltype(st) st2;
  decltype(mp) mp2 = {{"old", "old"}};
  decltype(um) um2;
  decltype(bools) bools2;
  decltype(pr) pr2;
  r.ReadContainer(1, vec2);
  r.ReadContainer(2, lst2);
  r.ReadContainer(3, dq2);
  r.ReadContainer(4, st2);
  r.ReadContainer(5, mp2);
  r.ReadContainer(6, um2);
  r.ReadContainer(7, read);
  r.ReadContainer(8, bools2);
  r.ReadPair(9, pr2);
  EXPECT_EQ(vec2, vec);
  EXPECT_EQ(lst2, lst);
  EXPECT_EQ(dq2, dq);
  EXPECT_EQ(st2, st);
  EXPECT_EQ(mp2, mp);
  EXPECT_EQ(um2, um);
  EXPECT_EQ(read, (std::map<int32_t, std::set<int32_t>>{{5, {6, 7}}}));
  EXPECT_EQ(bools2, bools);
  EXPECT_EQ(pr2, pr);
}

TEST(Serializer, PresentEmptyContainerEmptiesDestination) {
  CSerializer s;
  s.WriteContainer(1, std::vector<int32_t>{});
  s.WriteContainer(2, std::map<std::string, std::string>{});
  auto b = s.Finish();
  CSerializer r;
  r.Open(b.Data(), b.Size());
  std::vector<int32_t> v = {1, 2};
  std::map<std::string, std::string> m = {{"a", "b"}};
  std::vector<int32_t> absent = {3};
  r.ReadContainer(1, v);
  r.ReadContainer(2, m);
  r.ReadContainer(3, absent);
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(absent, std::vector<int32_t>{3});
}

// Objects in objects: each sub-stream has its own table, with positions
// counted from its own first byte.
TEST(Serializer, NestedObjectsRoundTrip) {
  Mid m;
  m.n = 9;
  m.leaf.a = 5;
  m.leaf.t = "inner";
  m.leaves = {Leaf{}, Leaf{}};
  m.leaves[1].a = -3;
  m.leaves[1].t = "second";

  CSerializer s;
  s.WriteInt(1, 1);
  s.WriteObject(2, m);
  s.WriteObject(3, m.leaf); // the child serializer is reused
  auto b = s.Finish();

  CSerializer r;
  r.Open(b.Data(), b.Size());
  Mid back;
  Leaf leaf;
  // Reading id 3 before id 2 shows that objects are also found by id in any order.
  r.ReadObject(3, leaf);
  r.ReadObject(2, back);
  EXPECT_EQ(back.n, 9u);
  EXPECT_EQ(back.leaf.a, 5);
  EXPECT_EQ(back.leaf.t, "inner");
  ASSERT_EQ(back.leaves.size(), 2u);
  EXPECT_EQ(back.leaves[1].a, -3);
  EXPECT_EQ(back.leaves[1].t, "second");
  EXPECT_EQ(leaf.t, "inner");

  // The leaf's own bytes: table of two fields (4 + 16), int at 20, text at 24.
  const std::string all = Str(b);
  std::string leafBytes = U32(2) + U32(1) + U32(20) + U32(2) + U32(24) + U32(5) +
                          U32(5) + "inner";
  EXPECT_EQ(all.substr(all.size() - leafBytes.size()), leafBytes);
  // The leaf's sub-stream comes to 33 bytes, and its u32 length comes just before it.
  EXPECT_EQ(all.substr(all.size() - leafBytes.size() - 4, 4), U32(leafBytes.size()));
}

namespace {

struct Shape : ISerializable {
  virtual int Kind() const = 0;
  int32_t size = 0;
  void Save(CSerializer& out) const override {
    out.WriteInt(1, Kind());
    out.WriteInt(2, size);
  }
  // Load leaves out field 1 because the factory has already read the kind to choose the derived
  // type.
  void Load(CSerializer& in) override { in.ReadInt(2, size); }
};
struct Square : Shape { int Kind() const override { return 1; } };
struct Circle : Shape { int Kind() const override { return 2; } };

} // namespace

template <>
struct orvanta::TSerializerFactory<Shape> {
  // Chooses the concrete class from field 1 before the object's own Load runs; any kind other than
  // 1 or 2 yields nullptr.
  static std::unique_ptr<Shape> Create(CSerializer& in) {
    int32_t kind = 0;
    in.ReadInt(1, kind);
    if (kind == 1) return std::make_unique<Square>();
    if (kind == 2) return std::make_unique<Circle>();
    return nullptr;
  }
};

TEST(Serializer, PointersMadeByFactory) {
  std::vector<std::shared_ptr<Shape>> shapes = {std::make_shared<Circle>(),
                                                std::make_shared<Square>()};
  shapes[0]->size = 4;
  shapes[1]->size = 8;
  auto own = std::make_unique<Leaf>();
  own->t = "owned";

  CSerializer s;
  s.WriteContainer(1, shapes);
  s.WriteObject(2, own);
  s.WriteObject(3, std::shared_ptr<Leaf>()); // null: an empty object
  auto b = s.Finish();

  CSerializer r;
  r.Open(b.Data(), b.Size());
  std::vector<std::shared_ptr<Shape>> back;
  std::unique_ptr<Leaf> own2;
  std::shared_ptr<Leaf> null2;
  r.ReadContainer(1, back);
  r.ReadObject(2, own2);
  r.ReadObject(3, null2);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->Kind(), 2);
  EXPECT_EQ(back[0]->size, 4);
  EXPECT_EQ(back[1]->Kind(), 1);
  EXPECT_EQ(back[1]->size, 8);
  ASSERT_TRUE(own2);
  EXPECT_EQ(own2->t, "owned");
  ASSERT_TRUE(null2); // a fresh default object
  EXPECT_EQ(null2->t, "");
}

namespace {

struct Point {
  int32_t x = 0, y = 0;
};

// Takes only Points; writes them as two fields.
struct PointExt : ISerializerExtension {
  bool Save(CSerializer& out, const std::any& v) override {
    // any_cast on a pointer gives null for any other type, so returning false passes the value on
    // to the next extension.
    const Point* p = std::any_cast<Point>(&v);
    if (!p) return false;
    out.WriteInt(1, p->x);
    out.WriteInt(2, p->y);
    return true;
  }
  bool Load(CSerializer& in, std::any& v) override {
    Point* p = std::any_cast<Point>(&v);
    if (!p) return false;
    in.ReadInt(1, p->x);
    in.ReadInt(2, p->y);
    return true;
  }
};

// Declines everything, after scribbling into the stream.
struct Decliner : ISerializerExtension {
  int seen = 0;
  bool Save(CSerializer& out, const std::any&) override {
    out.WriteInt(1, 666);
    ++seen;
    return false;
  }
  bool Load(CSerializer& in, std::any&) override {
    int32_t junk;
    in.ReadInt(1, junk);
    ++seen;
    return false;
  }
};

} // namespace

TEST(Serializer, AnyGoesThroughRegisteredExtensions) {
  Decliner first;
  PointExt points;
  CSerializer::RegisterExtension(&first);
  CSerializer::RegisterExtension(&points);
  CSerializer::RegisterExtension(&points); // no second entry

  CSerializer s;
  s.WriteAny(1, std::any(Point{3, -4}));
  s.WriteAny(2, std::any(2.5)); // nobody takes a double
  s.WriteContainer(3, std::vector<std::any>{Point{1, 2}});
  auto b = s.Finish();
  // Decliner is asked first for each of the three values, including the Point inside the vector,
  // and returns false each time.
  EXPECT_EQ(first.seen, 3);

  // The unhandled value is an empty sub-stream: length 4, table count 0.
  const std::string all = Str(b);
  std::string empty = U32(4) + U32(0);
  EXPECT_NE(all.find(empty), std::string::npos);

  CSerializer r;
  r.Open(b.Data(), b.Size());
  std::any p = Point{};
  std::any d = 1.0;
  std::vector<std::any> list;
  r.ReadAny(1, p);
  r.ReadAny(2, d);
  EXPECT_EQ(std::any_cast<Point>(p).x, 3);
  EXPECT_EQ(std::any_cast<Point>(p).y, -4);
  // The Point reads back as 3, -4 even though Decliner wrote 666 into field 1; no extension loads
  // a double, so d keeps 1.0.
  EXPECT_EQ(std::any_cast<double>(d), 1.0);

  CSerializer::UnregisterExtension(&points);
  std::any gone = Point{};
  // With PointExt unregistered no extension loads the Point, so it stays default.
  r.ReadAny(1, gone);
  EXPECT_EQ(std::any_cast<Point>(gone).x, 0);
  // Extensions are registered on the class, not on an instance, so both are removed before these
  // locals are destroyed.
  CSerializer::UnregisterExtension(&first);
}

// The pack index layout: a tagged stream read in sequence, tables skipped.
TEST(Serializer, UntaggedReadsTaggedLayoutInSequence) {
  struct Header : ISerializable {
    std::string archive;
    int32_t offset = 0, size = 0;
    void Save(CSerializer& out) const override {
      out.WriteText(1, archive);
      out.WriteInt(2, offset);
      out.WriteInt(3, size);
    }
    void Load(CSerializer& in) override {
      // An untagged reader ignores ids, so Load skips the sub-stream's table and takes the values
      // in the order Save wrote them.
      in.SkipFieldTable();
      in.ReadText(0, archive);
      in.ReadInt(0, offset);
      in.ReadInt(0, size);
    }
  };
  CSerializer w;
  w.WriteInt(1, 2u);
  for (int i = 0; i < 2; ++i) {
    Header h;
    h.archive = "elsewhere.pfs";
    h.offset = 100 * (i + 1);
    h.size = i + 1;
    // Ids 2 to 5 follow id 1, so the values lie in the order count, name, header, name, header.
    w.WriteText(2 + 2 * i, i ? "b.png" : "a.png");
    w.WriteObject(3 + 2 * i, h);
  }
  auto b = w.Finish();

  CSerializer r(false);
  r.Open(b.Data(), b.Size());
  // Reads the tagged stream untagged: skip the top table, then read each value in sequence.
  r.SkipFieldTable();
  uint32_t n = 0;
  r.ReadInt(0, n);
  ASSERT_EQ(n, 2u);
  std::string names;
  int32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    std::string name;
    Header h;
    r.ReadText(0, name);
    r.ReadObject(0, h);
    names += name;
    sum += h.offset + h.size;
    EXPECT_EQ(h.archive, "elsewhere.pfs");
  }
  EXPECT_EQ(names, "a.pngb.png");
  // The sum is (100 + 1) + (200 + 2) = 303.
  EXPECT_EQ(sum, 303);

  // Untagged writing ignores ids: plain values one after another.
  CSerializer u(false);
  u.WriteInt(5, 1);
  u.WriteText(6, "ab");
  // There is no table: the int comes first, then the text as length 2 followed by its bytes.
  EXPECT_EQ(Str(u.Finish()), U32(1) + U32(2) + "ab");
}

// Streams cut short or lying about sizes read as far as they are true.
TEST(Serializer, HostileStreamsReadOnlyWhatIsThere) {
  CSerializer s;
  s.WriteInt(1, 10);
  s.WriteText(2, "hello");
  s.WriteContainer(3, std::vector<std::string>{"a", "b"});
  s.WriteObject(4, Leaf{});
  auto b = s.Finish();
  const std::string good = Str(b);
  // Four fields give a table of 4 + 4*8 = 36 bytes, so the int is at 36 and the text's length is
  // at 40.
  const size_t body = 4 + 4 * 8; // field 1 starts here

  using Strings = std::vector<std::string>;
  const Strings ab = {"a", "b"}, old = {"old"};
  struct Case {
    const char* what;
    std::string bytes;
    int32_t i;
    std::string t;
    Strings v;
    int32_t leafA; // 55 untouched, 0 loaded
  };
  std::string bigText = good, bigCount = good, bigObject = good, badPos = good;
  // The text length is at body+4, and the container count is at body+13, after the 9-byte text.
  // The object length is at body+27, after the container's 4 + 5 + 5 bytes, and field 1's position
  // is at byte 8, after the table count and its id.
  bigText.replace(body + 4, 4, U32(0x7FFFFFFF));
  bigCount.replace(body + 4 + 9, 4, U32(0xFFFFFFF0));
  bigObject.replace(body + 4 + 9 + 14, 4, U32(1000)); // 28 bytes remain
  badPos.replace(4 + 4, 4, U32(0xFFFFFF00));           // field 1 far away
  // Claims 2^30 entries, holds one (field 1 at 12) and then 4 bytes.
  std::string bigTable = U32(0x40000000) + U32(1) + U32(12) + U32(77);
  // Each case gives the values expected after all four reads. A damaged field leaves its
  // destination as it was, except that a lying container count leaves it empty. Fields stored
  // before the damage still read, and later fields do too wherever the table is intact.
  const Case cases[] = {
      {"intact", good, 10, "hello", ab, 0},
      {"cut inside text", good.substr(0, body + 6), 10, "keep", old, 55},
      {"text length lies", bigText, 10, "keep", ab, 0},
      {"count lies", bigCount, 10, "hello", {}, 0},
      {"object length lies", bigObject, 10, "hello", ab, 55},
      {"position outside", badPos, -1, "hello", ab, 0},
      {"table count lies", bigTable, 77, "keep", old, 55},
      {"empty", "", -1, "keep", old, 55},
      {"three bytes", std::string("\x01\x00\x00", 3), -1, "keep", old, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSerializer r;
    r.Open(c.bytes.data(), c.bytes.size());
    int32_t i = -1;
    std::string t = "keep";
    Strings v = old;
    Leaf leaf;
    leaf.a = 55;
    leaf.t = "mine";
    r.ReadInt(1, i);
    r.ReadText(2, t);
    r.ReadContainer(3, v);
    r.ReadObject(4, leaf);
    EXPECT_EQ(i, c.i);
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(v, c.v);
    EXPECT_EQ(leaf.a, c.leafA);
    // Leaf{} was written, so a loaded leaf has 0 and an empty text, while 55 and mine mean it was
    // not touched.
    EXPECT_EQ(leaf.t, c.leafA == 0 ? "" : "mine");
  }
}
