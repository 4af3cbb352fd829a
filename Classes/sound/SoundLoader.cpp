/*
 * Each format loader wraps one decoder type, and CSoundLoaders tries its loaders in registration
 * order. Load opens the name as written, tries loaders whose extensions equal its extension, then
 * every loader by content; if the name does not open, it appends each loader's extensions instead.
 * True means failure throughout.
 */
#include "sound/SoundLoader.h"

#include "file/FileFactory.h"
#include "file/FileName.h"
#include "sound/Vorbis.h"
#include "sound/Wave.h"

#include <algorithm>

namespace orvanta {

namespace {

template <class Decoder>
bool LoadWith(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  auto decoder = std::make_shared<Decoder>();
  // The decoder is stored only after Open succeeds, so a failed attempt leaves sound as it was.
  if (decoder->Open(std::move(file))) return true;
  sound = std::move(decoder);
  return false;
}

} // namespace

void CVorbisLoader::GetExtensions(std::vector<std::string>& out) const {
  out.insert(out.end(), {"ogg", "OGG"});
}

bool CVorbisLoader::LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  return LoadWith<CVorbis>(sound, std::move(file));
}

void CWaveLoader::GetExtensions(std::vector<std::string>& out) const {
  out.insert(out.end(), {"wav", "WAV"});
}

bool CWaveLoader::LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  return LoadWith<CWave>(sound, std::move(file));
}

bool CSoundLoaders::LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  for (auto& loader : m_loaders)
    if (!loader->LoadFile(sound, file)) return false;
  return true;
}

bool CSoundLoaders::AddLoader(std::shared_ptr<ISoundLoader> loader) {
  // Duplicates are found by pointer and skipped, yet still report success.
  if (!loader) return true;
  if (std::find(m_loaders.begin(), m_loaders.end(), loader) == m_loaders.end())
    m_loaders.push_back(std::move(loader));
  return false;
}

bool CSoundLoaders::Load(std::shared_ptr<ISound>& sound, const std::string& name) {
  std::shared_ptr<CFile> file = m_files->Create();
  std::vector<std::string> exts;
  if (!file->Open(name)) {
    std::string ext = CFileName(name).GetExtension();
    // Matching is exact, so "Ogg" matches no listed extension and goes only to content probing.
    if (!ext.empty()) {
      for (auto& loader : m_loaders) {
        exts.clear();
        loader->GetExtensions(exts);
        if (std::find(exts.begin(), exts.end(), ext) != exts.end() && !loader->LoadFile(sound, file))
          return false;
      }
    }
    return LoadFile(sound, file);
  }
  for (auto& loader : m_loaders) {
    exts.clear();
    loader->GetExtensions(exts);
    for (const std::string& e : exts) {
      std::shared_ptr<CFile> candidate = m_files->Create();
      // Each candidate gets a fresh file object; e.g. "bgm" with the Vorbis loader first tries
      // bgm.ogg, bgm.OGG, bgm.wav, bgm.WAV.
      if (!candidate->Open(name + "." + e) && !loader->LoadFile(sound, candidate)) return false;
    }
  }
  return true;
}

} // namespace orvanta
