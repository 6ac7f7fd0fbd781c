#include "platform/files.h"
namespace kv {
bool FileExists(const std::string&) { return false; }
bool ReadWholeFile(const std::string&, std::string*, std::string* error) { if (error) *error = "not built"; return false; }
bool WriteFileAtomically(const std::string&, const std::string&, std::string* error) { if (error) *error = "not built"; return false; }
std::string KeepBrokenCopy(const std::string&) { return ""; }
bool MakeDirectories(const std::string&) { return false; }
std::string ProgramDirectory() { return "."; }
}  // namespace kv
