// The start-up configuration: section "WINDOWS" of system.ini, copied into
// the process-wide store under "ini." keys with their defaults.
#pragma once

namespace orvanta {

class CIni;

struct SystemIniKey {
  enum Type { Int, Bool, Text };
  const char* fileKey;  // key in system.ini
  const char* storeKey; // key in CDynamicVariables
  Type type;
  int intDefault;
  const char* textDefault;
};

// Every configuration key, in the order they are read.
extern const SystemIniKey kSystemIniKeys[];
extern const int kSystemIniKeyCount;

// Writes every key of the table into the store: defaults first, then the
// values of the document's "WINDOWS" section where present and non-empty.
void ApplySystemIni(const CIni& ini);

// Reads "system.ini" through the game-file lookup (a missing file leaves
// all defaults) and applies it.
void LoadSystemIni();

} // namespace orvanta
