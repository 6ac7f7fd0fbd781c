/*
 * File helpers for a program that keeps its data in single files: whole-file reads, replacing a
 * file through a flushed temporary and a rename, keeping a numbered copy of a file that could not
 * be used, and folder checks. WriteFileAtomically and KeepBrokenCopy share WriteAll, which handles
 * short writes and interrupts. Errors go to an optional string built from errno, so SystemError is
 * called straight after the failing call, before anything else can change errno.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv {

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop resumes from `done`; an EINTR retries
    // without counting anything.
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
  // A bare name lives in the current folder and a name right under the root in the root: "a/b/c"
  // gives "a/b", "c" gives "." and "/c" gives "/".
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

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = SystemError("cannot open", path);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  // Only a hard read error fails here; on any failure *bytes is left untouched.
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  *bytes = all.str();
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error) {
  std::string temp = path + ".tmp-XXXXXX";
  // mkstemp fills the six X in place and opens the file exclusively; the temporary sits beside
  // path, so the rename stays within one file system.
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = SystemError("cannot create a temporary file for", path);
    return false;
  }
  // mkstemp creates the file as 0600; this gives the replaced file ordinary read permissions.
  fchmod(fd, 0644);
  // Flushing before the rename means a crash afterwards finds either the old file or the complete
  // new one.
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  if (!ok && error) *error = SystemError("cannot write", temp);
  // close is checked as well, since a write error may only be reported there; an earlier message
  // is kept.
  if (close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = SystemError("cannot write", temp);
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    if (error) *error = SystemError("cannot replace", path);
  }
  // Any failure removes the temporary, so path still holds its previous contents.
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

std::string KeepBrokenCopy(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, nullptr)) return "";
  std::string name = path + ".broken";
  // Example: with path.broken and path.broken.2 present, the copy goes to path.broken.3.
  for (int n = 2; std::filesystem::exists(name); ++n) name = path + ".broken." + std::to_string(n);
  // O_EXCL: an older copy is never replaced, even by a racing writer.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return "";
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(name.c_str());
    return "";
  }
  return name;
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
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

std::string ProgramDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

}  // namespace kv
