// Save data: the global file "saveg.dat" (g. variables and the
// already-read record), the system file "system.dat" (s. variables) and
// save slots. A slot holds the interpreter, the variables and the records
// of the tags that built the screen; loading restarts the engine, restores
// them and replays the records. Tags: save, load, autosave.
//
// The records themselves are kept by the families that fill them (message
// records and font stacks by the message family, layer records by the
// stage, looping sounds by the sound family); this class writes and
// restores them.
#pragma once

#include "engine/EngineCore.h"
#include "file/Serializer.h"
#include "text/TweenInfoSerializer.h"

#include <cstdint>
#include <string>

namespace orvanta {

class COrvanta;

class CSaveData {
public:
  using CTweenInfoSerializer = ::orvanta::CTweenInfoSerializer;

  // Registers the text-animation extension for as long as it lives.
  explicit CSaveData(COrvanta& engine);
  ~CSaveData();
  CSaveData(const CSaveData&) = delete;
  CSaveData& operator=(const CSaveData&) = delete;

  // Start values (engine restart): autosave off.
  void Reset();

  // Writes "saveg.dat" and "system.dat" when forced or a g. variable changed.
  void SaveGlobal(bool force);
  // Writes a slot of the running game under name (in the save folder).
  void SaveSlot(const std::string& name, bool withBacklog);
  // Reads a global, system or slot file; true when it was not read.
  bool ReadFile(const std::string& name);
  // Writes header and finished stream; true when the file was not written
  // (the old file, if any, is then unchanged).
  bool WriteFile(const std::string& name, char type, CSerializer& stream);

  // The triggers of the frame update and the window.
  void OnClickWait();       // states 1 and 3 entered while not skipping
  void OnExiting();         // state 12 entered
  void OnWindowDestroyed(); // the window closes while not exiting
  void OnRightClickEnd();   // the right-click routine returned

  int32_t AutosaveMode() const { return m_autosave; }

private:
  void TagSave(CScriptBlock& b, bool internal);
  void TagLoad(CScriptBlock& b, bool internal);
  void TagAutosave(CScriptBlock& b, bool internal);

  COrvanta& m_engine;
  CTweenInfoSerializer m_tweenInfo;
  int32_t m_autosave = 0;
};

} // namespace orvanta
