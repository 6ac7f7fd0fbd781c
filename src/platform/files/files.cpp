/*
 * Filesystem helpers for files the program reads and replaces: bounded reads that tell a missing
 * file from an unreadable or oversized one, replacement through a flushed temporary and a rename,
 * setting damaged files aside under numbered .broken names, sweeping up temporaries an interrupted
 * write left, and an exclusive lock held through an open descriptor. WriteFileAtomically names its
 * temporaries with kTempInfix and six mkstemp letters, and RemoveLeftoverTemps matches exactly
 * that shape through IsTempOf, so the two must change together. KeepBrokenCopy and MoveBrokenAside
 * share BrokenName.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace kv {

namespace {

// A temporary file is named after its target: "my.dat.tmp-" and six letters
// or digits from mkstemp.
constexpr const char* kTempInfix = ".tmp-";
// Must equal the number of X in the mkstemp template built in WriteFileAtomically.
constexpr size_t kTempLetters = 6;

bool IsTempOf(const std::string& name, const std::string& target) {
  const std::string prefix = target + kTempInfix;
  // Example: for target "my.dat", "my.dat.tmp-a1B2c3" matches, while "my.dat.tmp-a1B2" (too short)
  // and "my.dat.tmp-a1_2c3" (underscore) do not.
  if (name.size() != prefix.size() + kTempLetters || name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    // The cast keeps bytes above 0x7F from reaching isalnum as negative values.
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable; a folder that cannot be opened is no
// reason to call the save failed.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string* bytes,
                   std::string* error) {
  // Missing, unreadable and too large all become false; the message in *error still tells them
  // apart.
  return ReadFileIfThere(path, max_bytes, bytes, error) == FileRead::kRead;
}

std::string SizeInWords(std::uint64_t bytes) {
  // Only exact multiples take a unit: 1048576 gives "1 MiB", 2048 gives "2 KiB" and 1536 gives
  // "1536 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

FileRead ReadFileIfThere(const std::string& path, std::size_t max_bytes, std::string* bytes,
                         std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // errno is saved before SystemError or anything else can change it.
    const bool missing = errno == ENOENT;
    if (error) *error = SystemError("cannot open", path);
    return missing ? FileRead::kMissing : FileRead::kUnreadable;
  }
  // Shared by the early size check and the read loop; it closes fd itself, so callers only return
  // its result.
  const auto too_large = [&](std::uint64_t size) {
    if (error) {
      *error = path + " is too large (" + std::to_string(size) + " bytes; at most " +
               SizeInWords(max_bytes) + " for this file)";
    }
    close(fd);
    return FileRead::kTooLarge;
  };
  struct stat st;
  // A regular file over the bound is refused from its stat size alone, before anything is read;
  // for other kinds of file, the check inside the loop applies.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) > max_bytes) {
    return too_large(std::uint64_t(st.st_size));
  }
  std::string all;
  // Reserving the stat size spares regrowth for regular files; a size that changes later only
  // costs a reallocation.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) all.reserve(std::size_t(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = SystemError("cannot read", path);
      close(fd);
      return FileRead::kUnreadable;
    }
    // A file that grows while it is read, or a pipe, is held to the bound too.
    if (all.size() + std::size_t(n) > max_bytes) return too_large(all.size() + std::size_t(n));
    all.append(chunk, size_t(n));
  }
  close(fd);
  *bytes = std::move(all);
  return FileRead::kRead;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error) {
  std::string temp = path + kTempInfix + "XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = SystemError("cannot create a temporary file for", path);
    return false;
  }
  // mkstemp creates the file as 0600; the target gets ordinary 0644 permissions.
  fchmod(fd, 0644);
  // The data reaches disk before the rename, so after a crash path holds either the old contents
  // or the whole new ones.
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  if (!ok && error) *error = SystemError("cannot write", temp);
  if (close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = SystemError("cannot write", temp);
  }
  // rename replaces path in one step, and because the temporary sits in the same folder it never
  // crosses file systems.
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    if (error) *error = SystemError("cannot replace", path);
  }
  // Every failure removes the temporary; a process killed before this point leaves it behind for
  // RemoveLeftoverTemps.
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

namespace {

// The first free name of "path.broken", "path.broken.2", ...
std::string BrokenName(const std::string& path) {
  std::string name = path + ".broken";
  for (int n = 2; std::filesystem::exists(name); ++n) name = path + ".broken." + std::to_string(n);
  return name;
}

}  // namespace

std::string KeepBrokenCopy(const std::string& path) {
  std::string bytes;
  // No bound: the copy holds the whole file, however large; MoveBrokenAside sets a file aside
  // without reading it.
  if (!ReadWholeFile(path, std::numeric_limits<std::size_t>::max(), &bytes, nullptr)) return "";
  // Another process may take this name before the open below; O_EXCL then fails the open and the
  // result is empty.
  const std::string name = BrokenName(path);
  // O_EXCL: an older copy is never replaced, even by a racing writer.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return "";
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  // close runs even when writing failed, so the descriptor is always released.
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(name.c_str());
    return "";
  }
  return name;
}

std::string MoveBrokenAside(const std::string& path) {
  const std::string name = BrokenName(path);
  // A hard link never replaces an older copy; the old name goes only once
  // the new one holds the file.
  if (link(path.c_str(), name.c_str()) != 0) return "";
  // If the old name cannot be removed, the new link is dropped so the file is not left under two
  // names.
  if (unlink(path.c_str()) != 0) {
    unlink(name.c_str());
    return "";
  }
  // Syncing the folder lets both the new name and the removal survive a crash.
  SyncFolder(FolderOf(path));
  return name;
}

void RemoveLeftoverTemps(const std::string& path) {
  const std::filesystem::path target(path);
  // Matching uses only the file name; temporaries are looked for in the folder of path.
  const std::string name = target.filename().string();
  std::error_code ec;
  // With the error_code overload, a folder that cannot be opened yields no entries instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
    // Only regular files are removed, so a folder that happens to match the name is kept.
    if (IsTempOf(entry.path().filename().string(), name) && entry.is_regular_file(ec)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool IsWritableFolder(const std::string& path) {
  return IsFolder(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  // Success is judged by whether a folder now stands there, so a folder that already existed
  // counts as success.
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

std::string ProgramDirectory() {
  std::error_code ec;
  // On Linux this link names the running executable; where it cannot be read, the current folder
  // is returned.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

FileLock::~FileLock() {
  // The lock is released when its descriptor closes.
  if (fd_ >= 0) close(fd_);
}

FileLock::Result FileLock::Take(const std::string& path, std::string* error) {
  // O_CREAT makes the lock file on first use; its contents are never read or written.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = SystemError("cannot open", path);
    return Result::kFailed;
  }
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only that case
  // reports kHeldElsewhere.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const Result result = errno == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kFailed;
    if (error) *error = SystemError("cannot lock", path);
    close(fd);
    return result;
  }
  // Taking again on the same object drops the previous lock only after the new one is held.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return Result::kTaken;
}

}  // namespace kv
