// The one place where game file names become operating-system paths.
// Names use backslashes and ignore letter case, as games made on Windows
// expect; here they get slashes, and when a name does not exist as
// written each folder and the file are matched again ignoring ASCII case.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace orvanta {

// What the last component of a name must be to match.
enum class DiskKind { File, Folder };

// The OS path for name: slashes, and the letter case found on disk for
// every leading component that exists (folders for all but the last, kind
// for the last). Components that match nothing are kept as written.
std::string DiskPath(std::string_view name, DiskKind last = DiskKind::File);

// Opens an existing regular file for binary reading; null otherwise (a
// folder never opens as a file).
std::FILE* OpenDiskFile(std::string_view name);
// Creates or truncates a file for binary writing; null on failure.
std::FILE* CreateDiskFile(std::string_view name);
// Creates one folder; true on failure. An existing folder is no failure.
bool MakeDiskFolder(std::string_view name);

} // namespace orvanta
