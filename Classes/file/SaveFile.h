// Save files on disk: "BOW", a type byte, the format version (i32 1000;
// 1000 to 1099 are read) and a tagged stream. Files are written whole to
// a temporary file beside the target and renamed over it, so a failed write
// never damages the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanta {

constexpr int32_t kSaveFileVersion = 1000;
constexpr std::size_t kSaveFileHeader = 8;

// Reads the file at path (the disk only). True when it is missing, shorter
// than the header, lacks "BOW" or has a version outside 1000-1099; else
// type is the type byte and body the bytes after the header.
bool ReadSaveFile(const std::string& path, char& type, std::vector<uint8_t>& body);

// Writes header and body to path, creating missing folders. True on
// failure, with a one-line reason in error; no temporary file remains.
bool WriteSaveFile(const std::string& path, char type, const void* body, std::size_t n,
                   std::string& error);

} // namespace orvanta
