#include "file/Serializer.h"

#include <algorithm>

namespace orvanta {

namespace {

std::vector<ISerializerExtension*>& Extensions() {
  static std::vector<ISerializerExtension*> list;
  return list;
}

bool GetU32(CBinaryStream& s, uint32_t& v) {
  uint8_t b[4];
  if (s.Read(b, 4)) return true;
  v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return false;
}

bool ById(const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) {
  return a.first < b.first;
}

} // namespace

CSerializer::CSerializer(bool tagged) : m_tagged(tagged) {}
CSerializer::~CSerializer() = default;

void CSerializer::Reset() {
  m_stream.Clear();
  m_fields.clear();
  m_body = 0;
  m_fault = false;
}

void CSerializer::Recycle() {
  m_stream.Reuse();
  m_fields.clear();
  m_body = 0;
  m_fault = false;
}

// Writes the field table into out, ids ascending so that equal data gives
// equal bytes; positions move by the table's size.
template <class Fields> static void WriteTable(CBinaryStream& out, const Fields& fields) {
  const uint32_t shift = uint32_t(4 + 8 * fields.size());
  out.WriteU32(uint32_t(fields.size()));
  for (auto& [id, pos] : fields) {
    out.WriteU32(id);
    out.WriteU32(pos + shift);
  }
}

CBinaryStream::CMemoryInfo CSerializer::Finish() {
  if (m_tagged) {
    CBinaryStream head;
    WriteTable(head, m_fields);
    m_stream.Prepend(head);
  }
  m_fields.clear();
  m_body = 0;
  return m_stream.Release();
}

void CSerializer::Open(const void* data, size_t n) {
  m_fields.clear();
  m_fault = false;
  m_stream.Assign(data, n);
  if (m_tagged) {
    // Read the table only as far as the stream holds it; a table that does
    // not fit (or no count at all) is damage.
    uint32_t count = 0, id = 0, pos = 0;
    if (GetU32(m_stream, count) || count > m_stream.Remaining() / 8) m_fault = true;
    for (uint32_t i = 0; i < count && m_stream.Remaining() >= 8; ++i) {
      GetU32(m_stream, id);
      GetU32(m_stream, pos);
      if (id != 0) m_fields.emplace_back(id, pos);
    }
    // The last entry of an id wins: keep it alone.
    std::stable_sort(m_fields.begin(), m_fields.end(), ById);
    auto out = m_fields.begin();
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
      if (it + 1 == m_fields.end() || it[1].first != it->first) *out++ = *it;
    m_fields.erase(out, m_fields.end());
  }
  m_body = m_stream.Tell();
}

void CSerializer::SkipFieldTable() {
  if (m_tagged) return;
  uint32_t count = 0;
  if (GetU32(m_stream, count) || count > m_stream.Remaining() / 8) m_fault = true;
  size_t skip = std::min(size_t(count) * 8, m_stream.Remaining());
  m_stream.Seek(m_stream.Tell() + skip);
}

const std::pair<uint32_t, uint32_t>* CSerializer::Find(uint32_t id) const {
  auto it = std::lower_bound(m_fields.begin(), m_fields.end(), std::make_pair(id, 0u), ById);
  return it != m_fields.end() && it->first == id ? &*it : nullptr;
}

bool CSerializer::HasField(uint32_t id) const { return !m_tagged || Find(id); }

// Writers mostly go up the ids, which Mark appends; the rest are placed
// by a search (the tables of written objects stay short).
void CSerializer::MarkBefore(uint32_t id, uint32_t pos) {
  auto it = std::lower_bound(m_fields.begin(), m_fields.end(), std::make_pair(id, 0u), ById);
  if (it != m_fields.end() && it->first == id)
    it->second = pos;
  else
    m_fields.emplace(it, id, pos);
}

bool CSerializer::At(uint32_t id) {
  if (!m_tagged) return false;
  const auto* field = Find(id);
  if (!field) return true;
  return Cut(m_stream.Seek(field->second));
}

void CSerializer::Rewind() { m_stream.Seek(m_body); }

void CSerializer::RegisterExtension(ISerializerExtension* ext) {
  auto& list = Extensions();
  if (ext && std::find(list.begin(), list.end(), ext) == list.end()) list.push_back(ext);
}

void CSerializer::UnregisterExtension(ISerializerExtension* ext) {
  auto& list = Extensions();
  list.erase(std::remove(list.begin(), list.end(), ext), list.end());
}

// --- writing ---

CSerializer& CSerializer::BeginChild() {
  if (!m_child) m_child = std::make_unique<CSerializer>(m_tagged);
  m_child->Recycle();
  return *m_child;
}

// The child's bytes are copied rather than moved, so that the child keeps
// its block for the next object and nested writes do not allocate.
void CSerializer::EndChild() {
  CSerializer& c = *m_child;
  const size_t table = c.m_tagged ? 4 + 8 * c.m_fields.size() : 0;
  m_stream.WriteU32(uint32_t(table + c.m_stream.Size()));
  if (c.m_tagged) WriteTable(m_stream, c.m_fields);
  m_stream.AppendCopy(c.m_stream);
  c.Recycle();
}

void CSerializer::Put(const ISerializable& v) {
  v.Save(BeginChild());
  EndChild();
}

void CSerializer::PutPtr(const ISerializable* v) {
  CSerializer& c = BeginChild();
  if (v) v->Save(c);
  EndChild();
}

void CSerializer::PutAny(const std::any& v) {
  CSerializer& c = BeginChild();
  // A copy: an extension may unregister itself while saving.
  std::vector<ISerializerExtension*> list = Extensions();
  for (ISerializerExtension* ext : list) {
    if (ext->Save(c, v)) break;
    c.Reset(); // drop whatever a declining extension wrote
  }
  EndChild();
}

// --- reading ---

bool CSerializer::Get(uint8_t& v) { return m_stream.Read(&v, 1); }

bool CSerializer::Get(bool& v) {
  uint8_t b;
  if (Get(b)) return true;
  v = b != 0;
  return false;
}

bool CSerializer::Get(int32_t& v) {
  uint32_t u;
  if (Get(u)) return true;
  v = int32_t(u);
  return false;
}

bool CSerializer::Get(uint32_t& v) { return GetU32(m_stream, v); }

bool CSerializer::Get(std::string& v) {
  uint32_t n;
  if (Get(n) || n > m_stream.Remaining()) return true;
  if (n == 0) {
    v.clear();
    return false;
  }
  v.assign(reinterpret_cast<const char*>(m_stream.Take(n)), n);
  return false;
}

CSerializer* CSerializer::OpenChild() {
  uint32_t n;
  if (Get(n)) return nullptr;
  if (!m_child) m_child = std::make_unique<CSerializer>(m_tagged);
  // A length past the end opens nothing rather than the bytes that follow.
  const uint8_t* p = n <= m_stream.Remaining() ? m_stream.Take(n) : nullptr;
  if (!p && n != 0) m_fault = true;
  m_child->Open(p, p ? n : 0);
  return m_child.get();
}

bool CSerializer::Get(ISerializable& v) {
  CSerializer* in = OpenChild();
  if (!in) return true;
  v.Load(*in);
  Inherit(*in);
  return false;
}

bool CSerializer::Get(std::any& v) {
  CSerializer* in = OpenChild();
  if (!in) return true;
  std::vector<ISerializerExtension*> list = Extensions();
  for (ISerializerExtension* ext : list) {
    if (ext->Load(*in, v)) break;
    in->Rewind();
  }
  Inherit(*in);
  return false;
}

} // namespace orvanta
