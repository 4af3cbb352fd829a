// Writing pack archives (the layout is described in PackIndex.h).
#pragma once

#include "file/PackIndex.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orvanta {

// One file to store: its entry name and the window of a disk file that
// holds its bytes (the archive path is an operating-system path, used as
// it is: no game-name conversion).
struct PackSource {
  std::string name;
  CPackFile::CHeader window;
};

// Writes a pack of version (0 to 3) holding sources, in their order, to
// out at its current position, which becomes the pack's base: pf1 to pf3
// offsets are stored from the start of out, pf0 offsets from the base.
// key scrambles a pf3 index. True on failure, with a one-line reason in
// error; out then holds part of a pack.
bool WritePack(std::FILE* out, int version, const std::vector<PackSource>& sources,
               const PackKey& key, std::string& error);

} // namespace orvanta
