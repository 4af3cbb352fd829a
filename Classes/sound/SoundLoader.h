// Sound formats and their registry, which finds and decodes a sound file
// by name.
#pragma once

#include "sound/Sound.h"

#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CFile;
class CFileFactory;

// One format.
class ISoundLoader {
public:
  virtual ~ISoundLoader() = default;
  // Appends the file extensions of the format, in order of preference.
  virtual void GetExtensions(std::vector<std::string>& out) const = 0;
  // Creates a decoder, opens it on file and stores it in sound. True on
  // failure (sound is left alone).
  virtual bool LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) = 0;
};

// Ogg Vorbis: "ogg", "OGG".
class CVorbisLoader : public ISoundLoader {
public:
  void GetExtensions(std::vector<std::string>& out) const override;
  bool LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) override;
};

// RIFF WAVE PCM: "wav", "WAV".
class CWaveLoader : public ISoundLoader {
public:
  void GetExtensions(std::vector<std::string>& out) const override;
  bool LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) override;
};

// The registry: its loaders in registration order, files from a factory
// that outlives it.
class CSoundLoaders : public ISoundLoader {
public:
  explicit CSoundLoaders(const CFileFactory* files) : m_files(files) {}

  void GetExtensions(std::vector<std::string>&) const override {}
  // Each loader in order; the first success wins.
  bool LoadFile(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) override;
  // True for a null loader; one already registered is not added again.
  virtual bool AddLoader(std::shared_ptr<ISoundLoader> loader);
  // Finds name as written (by its extension, then by content), else name
  // with each loader's extensions appended. True on failure.
  virtual bool Load(std::shared_ptr<ISound>& sound, const std::string& name);

private:
  const CFileFactory* m_files;
  std::vector<std::shared_ptr<ISoundLoader>> m_loaders;
};

} // namespace orvanta
