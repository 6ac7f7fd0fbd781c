#pragma once
#include <string>

namespace kv {

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
// The program may create and replace files in the folder.
bool IsWritableFolder(const std::string& path);
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// Writes a temporary file in the same folder, flushes it to disk and renames
// it over `path`, so a failed write leaves the previous file intact.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error);
// Copies `path` to `path` + ".broken" (or ".broken.2", ".broken.3", ... when
// that exists) and returns the name used; empty on failure.
std::string KeepBrokenCopy(const std::string& path);
bool MakeDirectories(const std::string& path);
// The folder of the running program, ending without a separator.
std::string ProgramDirectory();

}  // namespace kv
