// Tagged field serialization.
//
// Byte layout (all numbers little-endian):
//   stream      u32 n, n x (u32 field id, u32 position), then the fields in
//               the order written. A position counts from the stream's first
//               byte, table included. Id 0 never enters the table.
//   byte, bool  1 byte (bool 0 or 1)
//   int         i32 or u32
//   text        u32 length, then the bytes, no terminator
//   pair        first, then second
//   container   u32 count, then the elements in iteration order, without
//               ids; a map element is its key followed by its value
//   object      u32 length, then a complete stream of its own written by
//               its Save (positions inside count from the sub-stream)
//   any         like an object, written by the first registered extension
//               that takes the value; no taker writes an empty stream (n 0)
//
// An untagged serializer (CSerializer(false)) writes and reads values in
// sequence, without a field table, and ignores field ids; its objects are
// untagged too. It does not interpret tables it meets: to read a tagged
// stream in sequence (a pack index), call SkipFieldTable() at the start of
// the stream and at the start of every object's Load.
//
// Reading never trusts the stream: an absent field, a value cut short, a
// count or length larger than what remains, or a position outside the
// stream leaves the destination unchanged (a container is emptied first,
// so it reads as empty); a cut object loads from an empty stream. Such
// damage is remembered (Faulted) for readers that refuse damaged data.
#pragma once

#include "file/BinaryStream.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvanta {

class CSerializer;

class ISerializable {
public:
  virtual ~ISerializable() = default;
  virtual void Save(CSerializer& out) const = 0;
  virtual void Load(CSerializer& in) = 0;
};

// Writes and reads values held in std::any. Save and Load return true when
// the extension handled the value (not a failure flag).
class ISerializerExtension {
public:
  virtual ~ISerializerExtension() = default;
  virtual bool Save(CSerializer& out, const std::any& value) = 0;
  virtual bool Load(CSerializer& in, std::any& value) = 0;
};

// Creates the object that a pointer field is loaded into. The default makes
// a T; specialise it for an abstract T. in is already opened on the
// object's bytes, so a factory may read a type field before choosing.
// Returning null makes the pointer null.
template <class T>
struct TSerializerFactory {
  static std::unique_ptr<T> Create(CSerializer& in) {
    (void)in;
    return std::make_unique<T>();
  }
};

namespace serializer_detail {
template <class C>
concept Container = !std::is_convertible_v<const C&, std::string_view> &&
    requires(C c, const C cc) {
      typename C::value_type;
      cc.begin();
      cc.end();
      cc.size();
      c.clear();
    };
template <class C>
concept MapLike = Container<C> && requires { typename C::mapped_type; };
template <class T> struct IsPair : std::false_type {};
template <class A, class B> struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T> struct IsPtr : std::false_type {};
template <class T> struct IsPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsPtr<std::unique_ptr<T>> : std::true_type {};
// The fewest bytes a value of T is encoded in: a byte or bool 1, a pair
// its two halves, everything else (number, text, container, object, any)
// at least its u32.
template <class T> constexpr size_t MinSize() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, uint8_t> || std::is_same_v<U, bool>)
    return 1;
  else if constexpr (IsPair<U>::value)
    return MinSize<typename U::first_type>() + MinSize<typename U::second_type>();
  else
    return 4;
}
// The same for an element of container C (a map element is key and value).
template <class C> constexpr size_t ElementSize() {
  if constexpr (MapLike<C>)
    return MinSize<typename C::key_type>() + MinSize<typename C::mapped_type>();
  else
    return MinSize<typename C::value_type>();
}
} // namespace serializer_detail

class CSerializer {
public:
  explicit CSerializer(bool tagged = true);
  ~CSerializer();
  CSerializer(const CSerializer&) = delete;
  CSerializer& operator=(const CSerializer&) = delete;

  bool IsTagged() const { return m_tagged; }
  // Empties the stream and the field table.
  void Reset();
  // Tagged: prepends the field table. Returns all bytes as an owning block
  // and leaves the serializer empty.
  CBinaryStream::CMemoryInfo Finish();
  // Reads the n bytes at data (not copied; keep them alive while reading).
  // Tagged: loads the field table from the start.
  void Open(const void* data, size_t n);
  // Untagged: skips a field table at the read position. Tagged: nothing.
  void SkipFieldTable();
  // Tagged: whether the stream has the field. Untagged: always true.
  bool HasField(uint32_t id) const;
  // Whether a read since Open met damage: a field table that does not fit,
  // a field position outside the stream, a value cut short, or a count or
  // length larger than the bytes that remain (also inside objects read
  // through this serializer). An absent field is not damage.
  bool Faulted() const { return m_fault; }

  // Writing: a tagged serializer records the position under id (id 0 and
  // an untagged serializer record nothing; a later id wins), then appends.
  void WriteByte(uint32_t id, uint8_t v) { Mark(id); Put(v); }
  void WriteBool(uint32_t id, bool v) { Mark(id); Put(v); }
  void WriteInt(uint32_t id, int32_t v) { Mark(id); Put(v); }
  void WriteInt(uint32_t id, uint32_t v) { Mark(id); Put(v); }
  void WriteText(uint32_t id, std::string_view v) { Mark(id); Put(v); }
  template <class A, class B>
  void WritePair(uint32_t id, const std::pair<A, B>& v) { Mark(id); Put(v); }
  template <serializer_detail::Container C>
  void WriteContainer(uint32_t id, const C& v) { Mark(id); Put(v); }
  void WriteObject(uint32_t id, const ISerializable& v) { Mark(id); Put(v); }
  template <class T>
  void WriteObject(uint32_t id, const std::shared_ptr<T>& v) { Mark(id); Put(v); }
  template <class T>
  void WriteObject(uint32_t id, const std::unique_ptr<T>& v) { Mark(id); Put(v); }
  void WriteAny(uint32_t id, const std::any& v) { Mark(id); PutAny(v); }

  // Reading: tagged reads seek to the field; untagged reads go on from the
  // read position. Each returns true when the value was not read in full
  // (absent field or bytes missing); the destination then keeps its value,
  // except that a present container is emptied first and keeps the
  // elements read before the fault.
  bool ReadByte(uint32_t id, uint8_t& v) { return At(id) || Cut(Get(v)); }
  bool ReadBool(uint32_t id, bool& v) { return At(id) || Cut(Get(v)); }
  bool ReadInt(uint32_t id, int32_t& v) { return At(id) || Cut(Get(v)); }
  bool ReadInt(uint32_t id, uint32_t& v) { return At(id) || Cut(Get(v)); }
  bool ReadText(uint32_t id, std::string& v) { return At(id) || Cut(Get(v)); }
  template <class A, class B>
  bool ReadPair(uint32_t id, std::pair<A, B>& v) { return At(id) || Cut(Get(v)); }
  template <serializer_detail::Container C>
  bool ReadContainer(uint32_t id, C& v) { return At(id) || Cut(Get(v)); }
  bool ReadObject(uint32_t id, ISerializable& v) { return At(id) || Cut(Get(v)); }
  template <class T>
  bool ReadObject(uint32_t id, std::shared_ptr<T>& v) { return At(id) || Cut(Get(v)); }
  template <class T>
  bool ReadObject(uint32_t id, std::unique_ptr<T>& v) { return At(id) || Cut(Get(v)); }
  bool ReadAny(uint32_t id, std::any& v) { return At(id) || Cut(Get(v)); }

  // The process-wide extension list, tried in registration order. Not
  // owned: an extension must be unregistered before it is destroyed.
  // Registering one twice has no effect.
  static void RegisterExtension(ISerializerExtension* ext);
  static void UnregisterExtension(ISerializerExtension* ext);

private:
  void Mark(uint32_t id) {
    if (!m_tagged || id == 0) return;
    const uint32_t pos = static_cast<uint32_t>(m_stream.Tell());
    if (m_fields.empty() || m_fields.back().first < id)
      m_fields.emplace_back(id, pos);
    else
      MarkBefore(id, pos);
  }
  // Mark for an id not above the last one.
  void MarkBefore(uint32_t id, uint32_t pos);
  // Tagged: seeks to the field; true when absent or outside the stream
  // (the latter is damage).
  bool At(uint32_t id);
  // A present value that could not be read in full is damage.
  bool Cut(bool failed) {
    m_fault = m_fault || failed;
    return failed;
  }
  // Takes over the damage met by the child while an object loaded.
  void Inherit(const CSerializer& in) { m_fault = m_fault || in.m_fault; }

  // Value encoders.
  void Put(uint8_t v) { m_stream.Write(&v, 1); }
  void Put(bool v) { Put(static_cast<uint8_t>(v ? 1 : 0)); }
  void Put(int32_t v) { Put(static_cast<uint32_t>(v)); }
  void Put(uint32_t v) { m_stream.WriteU32(v); }
  void Put(std::string_view v) {
    m_stream.WriteU32(static_cast<uint32_t>(v.size()));
    m_stream.Write(v.data(), v.size());
  }
  void Put(const std::string& v) { Put(std::string_view(v)); }
  void Put(const char* v) { Put(std::string_view(v)); }
  void Put(const ISerializable& v);
  // Exactly std::any: other types must not slip in through its constructor.
  template <std::same_as<std::any> T> void Put(const T& v) { PutAny(v); }
  void PutAny(const std::any& v);
  template <class A, class B> void Put(const std::pair<A, B>& v) {
    Put(v.first);
    Put(v.second);
  }
  template <class T> void Put(const std::shared_ptr<T>& v) { PutPtr(v.get()); }
  template <class T> void Put(const std::unique_ptr<T>& v) { PutPtr(v.get()); }
  template <serializer_detail::Container C> void Put(const C& v) {
    Put(static_cast<uint32_t>(v.size()));
    for (const auto& e : v) Put(e);
  }
  void PutPtr(const ISerializable* v);
  // Reset, keeping the stream's block for the next writes.
  void Recycle();
  // Resets the child for a nested stream / appends its finished bytes.
  CSerializer& BeginChild();
  void EndChild();

  // Value decoders; true when nothing was stored.
  bool Get(uint8_t& v);
  bool Get(bool& v);
  bool Get(int32_t& v);
  bool Get(uint32_t& v);
  bool Get(std::string& v);
  bool Get(ISerializable& v);
  bool Get(std::any& v);
  template <class A, class B> bool Get(std::pair<A, B>& v) {
    std::pair<A, B> t{};
    if (Get(t.first) || Get(t.second)) return true;
    v = std::move(t);
    return false;
  }
  template <class T> bool Get(std::shared_ptr<T>& v) {
    std::unique_ptr<T> p;
    if (Get(p)) return true;
    v = std::move(p);
    return false;
  }
  template <class T> bool Get(std::unique_ptr<T>& v) {
    CSerializer* in = OpenChild();
    if (!in) return true;
    v = TSerializerFactory<T>::Create(*in);
    if (v) {
      in->Rewind();
      v->Load(*in);
    }
    Inherit(*in);
    return false;
  }
  template <serializer_detail::Container C> bool Get(C& v) {
    v.clear();
    uint32_t n = 0;
    // No element is shorter than its smallest encoding: a larger count is
    // a lie, caught before anything is read or allocated.
    if (Get(n) || n > m_stream.Remaining() / serializer_detail::ElementSize<C>()) return true;
    for (uint32_t i = 0; i < n; ++i)
      if (GetElement(v)) return true;
    return false;
  }
  template <class C> bool GetElement(C& c) {
    if constexpr (serializer_detail::MapLike<C>) {
      typename C::key_type k{};
      typename C::mapped_type m{};
      if (Get(k) || Get(m)) return true;
      c.emplace(std::move(k), std::move(m));
    } else {
      typename C::value_type e{};
      if (Get(e)) return true;
      if constexpr (requires { c.push_back(std::move(e)); })
        c.push_back(std::move(e));
      else
        c.insert(std::move(e));
    }
    return false;
  }
  // Reads an object's length and opens the child on its bytes (on nothing
  // when the length exceeds the stream); null when the length is missing.
  CSerializer* OpenChild();
  // Goes back to the start of the fields of the stream last opened.
  void Rewind();

  // The field table, ids ascending, each id once.
  using Fields = std::vector<std::pair<uint32_t, uint32_t>>;
  const std::pair<uint32_t, uint32_t>* Find(uint32_t id) const;

  CBinaryStream m_stream;
  bool m_tagged;
  std::unique_ptr<CSerializer> m_child;
  Fields m_fields;
  size_t m_body = 0; // read position just after the field table
  bool m_fault = false;
};

} // namespace orvanta
