// The one place where game file names become operating-system paths.
// Names use backslashes and ignore letter case, as games made on Windows
// expect; here they get slashes, and when a name does not exist as
// written each folder and the file are matched again ignoring ASCII case.
#pragma once

#include "app/ScriptCharset.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace orvanta {

// The charset of the names scripts use (Shift_JIS until set). Shift_JIS
// names keep their double-byte characters whole, so a trail byte 0x5C is
// no separator; and since names on this system are UTF-8, a Shift_JIS name
// that does not exist as written is looked up, and new files are created,
// under its UTF-8 form.
void SetDiskNameCharset(ScriptCharset cs);
ScriptCharset GetDiskNameCharset();

// name with every separator (backslash or slash) written as a slash,
// double-byte characters kept whole.
std::string SlashName(std::string_view name);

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
