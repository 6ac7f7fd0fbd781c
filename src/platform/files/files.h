#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
// The program may create and replace files in the folder.
bool IsWritableFolder(const std::string& path);
// Reads a whole file of at most `max_bytes`. Its size is judged before a
// byte is read, so a huge file costs nothing; *error names the file and
// the bound.
bool ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string* bytes,
                   std::string* error);
// What reading a file found: a file that is not there is told apart from one
// that is there but cannot be read (no permission, an I/O error, a folder)
// and from one larger than the bound for its kind.
enum class FileRead { kRead, kMissing, kUnreadable, kTooLarge };
FileRead ReadFileIfThere(const std::string& path, std::size_t max_bytes, std::string* bytes,
                         std::string* error);
// A bound in words for messages: "64 MiB", "512 KiB", "100 bytes".
std::string SizeInWords(std::uint64_t bytes);
// Writes a temporary file in the same folder, flushes it to disk and renames
// it over `path`, so a failed write leaves the previous file intact.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error);
// Copies `path` to `path` + ".broken" (or ".broken.2", ".broken.3", ... when
// that exists) and returns the name used; empty on failure.
std::string KeepBrokenCopy(const std::string& path);
// Renames `path` to the same kind of name instead, so a file too large to
// copy is set aside without reading it; empty on failure.
std::string MoveBrokenAside(const std::string& path);
// Removes the temporary files that an interrupted write of `path` left
// beside it (only names WriteFileAtomically makes for that very file).
void RemoveLeftoverTemps(const std::string& path);
bool MakeDirectories(const std::string& path);
// The folder of the running program, ending without a separator.
std::string ProgramDirectory();

// An exclusive lock on a file (flock) for as long as the object lives. The
// kernel drops it when its holder exits or dies, so a stale lock file never
// blocks anyone.
class FileLock {
 public:
  enum class Result { kTaken, kHeldElsewhere, kFailed };
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  Result Take(const std::string& path, std::string* error);

 private:
  int fd_ = -1;
};

}  // namespace kv
