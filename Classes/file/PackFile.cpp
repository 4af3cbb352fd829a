#include "file/PackFile.h"

#include "file/PackIndex.h"
#include "platform/DiskPath.h"
#include "util/Charset.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_set>

namespace orvanta {

namespace {

// Names (after slash conversion) that a search of nested packs has
// already failed to find.
std::unordered_set<std::string>& MissingNames() {
  static std::unordered_set<std::string> names;
  return names;
}

std::string& MainPack() {
  static std::string path = "root.pfs";
  return path;
}

const CPackFile::CHeader* FindEntry(const CPackFile::EntryTable& entries, const std::string& name) {
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : &it->second;
}

} // namespace

const std::string& GetMainPackPath() { return MainPack(); }
void SetMainPackPath(const std::string& path) { MainPack() = path; }

void ClearArchiveCaches() {
  CPackFile::ArchiveIndex().clear();
  MissingNames().clear();
}

CPackFile::ArchiveTable& CPackFile::ArchiveIndex() {
  static ArchiveTable table;
  return table;
}

void CPackFile::ShareWindow(const CPackFile& other) {
  ShareStream(other);
  m_header = other.m_header;
}

std::unique_ptr<CFile> CPackFile::Clone(bool copy) const {
  auto f = std::make_unique<CPackFile>();
  if (copy) f->ShareWindow(*this);
  return f;
}

std::unique_ptr<CFile> COrvantaPackFile::Clone(bool copy) const {
  auto f = std::make_unique<COrvantaPackFile>();
  if (copy) f->ShareWindow(*this);
  return f;
}

bool CPackFile::Open(const std::string& name) {
  Close();
  std::string conv = name;
  std::replace(conv.begin(), conv.end(), '/', '\\');
  if (!Lookup(conv)) return false;
  // A Shift_JIS game packed on this system may carry UTF-8 entry names.
  if (GetDiskNameCharset() != ShiftJis ||
      std::none_of(conv.begin(), conv.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return true;
  std::string utf8 = SjisToUtf8(conv);
  if (Utf8ToSjis(utf8) != conv || Lookup(utf8)) return true;
  m_name = conv;
  return false;
}

bool CPackFile::Lookup(const std::string& conv) {
  // Loose files win over archive entries of the same name.
  if (!CFile::Open(conv)) {
    int64_t size = CFile::GetSize();
    m_header = {conv, 0, static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX))};
    return false;
  }
  const std::string& mainPack = GetMainPackPath();
  if (!Mount(mainPack))
    if (const CHeader* entry = FindEntry(ArchiveIndex()[mainPack], conv)) return OpenEntry(conv, *entry);

  if (conv.find('\\') == std::string::npos || MissingNames().contains(conv)) return true;
  const CHeader* entry = FindNested(conv, false);
  if (entry == nullptr) entry = FindNested(conv, true);
  if (entry != nullptr) return OpenEntry(conv, *entry);
  MissingNames().insert(conv);
  return true;
}

// Walks the folder prefixes of name, shortest first; a prefix P stands for
// the archive P, else P.pfs, which holds the rest of the name as an entry.
// Without mount only archives already in the table count.
const CPackFile::CHeader* CPackFile::FindNested(const std::string& name, bool mount) {
  ArchiveTable& table = ArchiveIndex();
  for (std::size_t sep = name.find('\\'); sep != std::string::npos; sep = name.find('\\', sep + 1)) {
    std::string archive = name.substr(0, sep);
    bool found = mount ? !Mount(archive) : table.contains(archive);
    if (!found) {
      archive += ".pfs";
      found = mount ? !Mount(archive) : table.contains(archive);
    }
    if (!found) continue;
    if (const CHeader* entry = FindEntry(table[archive], name.substr(sep + 1))) return entry;
  }
  return nullptr;
}

bool CPackFile::OpenEntry(const std::string& name, const CHeader& entry) {
  if (CFile::Open(entry.archivePath)) return true;
  m_name = name;
  m_header = entry;
  if (CFile::Seek(m_header.offset, 0) == 0) return false;
  Close();
  return true;
}

int CPackFile::Read(void* buffer, int len) {
  int64_t pos = Tell();
  if (pos < 0 || len <= 0) return 0;
  int64_t left = m_header.size - pos;
  return CFile::Read(buffer, static_cast<int>(std::min<int64_t>(len, left)));
}

int CPackFile::Seek(int64_t offset, int origin) {
  if (!IsOpen()) return -1;
  int64_t base;
  switch (origin) {
  case 0: base = 0; break;
  case 1: base = Tell(); break;
  case 2: base = m_header.size; break;
  default: return -1;
  }
  if (base < 0 || offset < -base || offset > m_header.size - base) return -1;
  return CFile::Seek(m_header.offset + base + offset, 0);
}

int64_t CPackFile::Tell() {
  int64_t pos = CFile::Tell();
  if (pos < 0) return -1;
  pos -= m_header.offset;
  return pos < 0 || pos > m_header.size ? -1 : pos;
}

int64_t CPackFile::GetSize() { return IsOpen() ? m_header.size : -1; }

int CPackFile::Close() {
  m_header = CHeader();
  return CFile::Close();
}

bool CPackFile::ListArchive(const std::string& path, std::vector<std::string>& list) {
  list.clear();
  if (Mount(path)) return true;
  for (const auto& entry : ArchiveIndex()[path]) list.push_back(entry.first);
  std::sort(list.begin(), list.end());
  return false;
}

bool CPackFile::MountArchive(const std::string& path, bool isVolume) {
  ArchiveTable& table = ArchiveIndex();
  if (table.contains(path)) return false;
  CFile disk; // a separate stream: mounting leaves this object as it was
  if (disk.Open(path)) return true;
  // Recorded before reading, so an unreadable archive is not tried again.
  // Table elements stay where they are while the table grows.
  EntryTable& entries = table[path];
  if (ReadPackIndex(disk, path, entries)) return true;
  if (isVolume) return false;
  disk.Close();
  // Every volume number is tried: a missing one does not end the run.
  char suffix[8];
  for (int n = 0; n < 1000; ++n) {
    std::snprintf(suffix, sizeof suffix, ".%03d", n);
    std::string volume = path + suffix;
    if (MountArchive(volume, true)) continue;
    for (const auto& [name, header] : table[volume]) entries[name] = header;
  }
  return false;
}

void CPackFile::CHeader::Save(CSerializer& out) const {
  if (!out.IsTagged()) out.WriteInt(0, 0u); // an empty field table
  out.WriteText(1, archivePath);
  out.WriteInt(2, offset);
  out.WriteInt(3, size);
}

void CPackFile::CHeader::Load(CSerializer& in) {
  in.SkipFieldTable();
  in.ReadText(1, archivePath);
  in.ReadInt(2, offset);
  in.ReadInt(3, size);
}

} // namespace orvanta
