// Pack-aware game files. A name is looked up on the disk, then in the main
// pack, then in packs that stand in for folders ("bgm\op.ogg" as entry
// "op.ogg" of "bgm.pfs"); the file object then reads only that entry's
// window of the archive.
#pragma once

#include "file/File.h"
#include "file/Serializer.h"

#include <unordered_map>
#include <utility>

namespace orvanta {

class CPackFile : public CFile {
public:
  // Where a file's bytes lie: a window of a disk file. Saved as the
  // archive path, the offset and the size (field ids 1, 2, 3); a stream
  // without a table (a pack index) holds an empty table, then the three.
  class CHeader : public ISerializable {
  public:
    CHeader() = default;
    CHeader(std::string path, int32_t off, int32_t len)
        : archivePath(std::move(path)), offset(off), size(len) {}
    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;

    std::string archivePath; // the disk file holding the bytes
    int32_t offset = 0;      // byte position of the window in it
    int32_t size = 0;        // window length
  };
  // Entry name (backslashes, case-sensitive) -> window.
  using EntryTable = std::unordered_map<std::string, CHeader>;
  // Archive path, exactly as mounted -> its entries.
  using ArchiveTable = std::unordered_map<std::string, EntryTable>;

  std::unique_ptr<CFile> Clone(bool copy) const override;
  bool Open(const std::string& name) override;
  // Reads never go past the end of the window.
  int Read(void* buffer, int len) override;
  // Positions are relative to the window; a target before its start or
  // past its end fails and moves nothing.
  int Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  int64_t GetSize() override;
  int Close() override;

  virtual const std::string& GetArchivePath() const { return m_header.archivePath; }
  // Mounts path and fills list with its entry names, sorted; true when
  // mounting failed.
  virtual bool ListArchive(const std::string& path, std::vector<std::string>& list);
  // Reads the index of the archive at path into the archive index table,
  // once; true on failure. A path that opens stays mounted even when its
  // index cannot be read. Unless isVolume, the volumes "path.000" to
  // "path.999" that exist are mounted too and merged in that order, a
  // later entry replacing an earlier one of the same name.
  virtual bool MountArchive(const std::string& path, bool isVolume);
  virtual bool Mount(const std::string& path) { return MountArchive(path, false); }

  // The process-wide archive index table.
  static ArchiveTable& ArchiveIndex();

protected:
  // Makes this object refer to other's stream, name and window.
  void ShareWindow(const CPackFile& other);

  CHeader m_header;

private:
  // The lookup of a name with backslashes: disk, main pack, nested packs.
  bool Lookup(const std::string& conv);
  bool OpenEntry(const std::string& name, const CHeader& entry);
  const CHeader* FindNested(const std::string& name, bool mount);
};

// The pack file every game-file reader uses.
class COrvantaPackFile : public CPackFile {
public:
  std::unique_ptr<CFile> Clone(bool copy) const override;
};

// The main pack, tried right after the disk; "root.pfs" until set.
const std::string& GetMainPackPath();
void SetMainPackPath(const std::string& path);

// Forgets every mounted archive and every missed name, so archives are
// read again on their next use.
void ClearArchiveCaches();

} // namespace orvanta
