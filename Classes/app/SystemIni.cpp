/*
 * Maps the "WINDOWS" section of system.ini onto "ini." entries of the CDynamicVariables store.
 * kSystemIniKeys is the one table that drives both passes of ApplySystemIni. LoadSystemIni only
 * fetches and parses the file before handing it over.
 */
#include "app/SystemIni.h"

#include "app/DynamicVariables.h"
#include "app/Ini.h"
#include "file/PackFile.h"

namespace orvanta {

// Every Text entry needs a non-null textDefault, since ApplySystemIni builds a std::string from
// it. Int and Bool entries use intDefault, and a non-zero value means true for Bool. The defaults
// are 800x600 for the window size, -1 for SAVEPATH_CSIDL and 0 for every other number.
const SystemIniKey kSystemIniKeys[] = {
    {"WIDTH", "ini.Width", SystemIniKey::Int, 800, nullptr},
    {"HEIGHT", "ini.Height", SystemIniKey::Int, 600, nullptr},
    {"SIDECUT", "ini.SideCut", SystemIniKey::Bool, 0, nullptr},
    {"SIDE_PICTURE", "ini.SidePicture", SystemIniKey::Text, 0, ""},
    {"SURFACE_CACHE_SIZE", "ini.SurfaceCacheSize", SystemIniKey::Int, 0, nullptr},
    {"BOOT", "ini.Boot", SystemIniKey::Text, 0, "main.iet"},
    {"CHARSET", "ini.Charset", SystemIniKey::Text, 0, "Shift_JIS"},
    {"DEBUG_MODE", "ini.DebugMode", SystemIniKey::Int, 0, nullptr},
    {"DEBUG_LEVEL", "ini.DebugLevel", SystemIniKey::Int, 0, nullptr},
    {"DEBUG_SERVER", "ini.DebugServer", SystemIniKey::Int, 0, nullptr},
    {"SCREEN_SAVER", "ini.ScreenSaver", SystemIniKey::Bool, 0, nullptr},
    {"SCREEN_SAVER_TITLE", "ini.ScreenSaverTitle", SystemIniKey::Text, 0, ""},
    {"SAVEPATH", "ini.SavePath", SystemIniKey::Text, 0, ""},
    {"SAVEPATH_CSIDL", "ini.SavePathCSIDL", SystemIniKey::Int, -1, nullptr},
    {"FRAMELESS", "ini.Frameless", SystemIniKey::Bool, 0, nullptr},
    {"RESIZABLE", "ini.Resizable", SystemIniKey::Bool, 0, nullptr},
    {"FIXED_ASPECT_RATIO", "ini.FixedAspectRatio", SystemIniKey::Bool, 0, nullptr},
    {"FORCE_SOFTWARE_RENDER", "ini.ForceSoftwareRender", SystemIniKey::Bool, 0, nullptr},
};
// Derived from the array, so the count follows any entry added to the table.
const int kSystemIniKeyCount = sizeof kSystemIniKeys / sizeof kSystemIniKeys[0];

void ApplySystemIni(const CIni& ini) {
  static const std::string section = "WINDOWS";
  CDynamicVariables& store = CDynamicVariables::Instance();
  // The first pass writes every default, so keys absent from the file still end up set, replacing
  // any earlier value in the store.
  for (const SystemIniKey& k : kSystemIniKeys) {
    switch (k.type) {
    case SystemIniKey::Int: store.Set(k.storeKey, k.intDefault); break;
    case SystemIniKey::Bool: store.Set(k.storeKey, k.intDefault != 0); break;
    case SystemIniKey::Text: store.Set(k.storeKey, std::string(k.textDefault)); break;
    }
  }
  // The second pass falls back to the value just stored, so a missing section, a missing key or an
  // empty value keeps the table default; with no WIDTH line, ini.Width stays 800.
  for (const SystemIniKey& k : kSystemIniKeys) {
    switch (k.type) {
    case SystemIniKey::Int:
      store.Set(k.storeKey, ini.GetInt(section, k.fileKey, store.GetInt(k.storeKey)));
      break;
    case SystemIniKey::Bool:
      store.Set(k.storeKey, ini.GetBool(section, k.fileKey, store.GetBool(k.storeKey)));
      break;
    case SystemIniKey::Text:
      store.Set(k.storeKey, ini.GetString(section, k.fileKey, store.GetString(k.storeKey)));
      break;
    }
  }
}

void LoadSystemIni() {
  // system.ini is always read as Shift_JIS, whatever charset the game configures.
  CIni ini(ShiftJis);
  COrvantaPackFile file;
  std::string text;
  // Parsed only when both opening and reading succeed; otherwise the empty document leaves every
  // default.
  if (!file.Open("system.ini") && !ReadAll(file, text)) ini.Parse(text);
  ApplySystemIni(ini);
}

} // namespace orvanta
