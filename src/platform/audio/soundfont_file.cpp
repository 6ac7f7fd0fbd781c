/*
 * Checks that a file is laid out as a SoundFont before the synthesiser is given it, reading only
 * chunk headers through a ReadAt callback. CheckSoundfontFile opens and sizes the file, then wraps
 * pread as that callback for SoundfontLayout. SoundfontLayout walks the LIST chunks of the
 * top-level RIFF sfbk form, and hands the pdta list to CheckPdta, which walks its nine tables in a
 * fixed order. Each walk steps over a chunk's body plus one pad byte when the size is odd.
 */
#include "platform/audio/soundfont_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/files.h"

namespace kv {

namespace {

constexpr std::uint64_t kHeader = 8;  // a chunk's id and size

struct PdtaTable {
  const char* id;
  std::uint32_t record;  // bytes of one record; each table holds at least its closing one
};
// The order here is the order the tables must appear in: CheckPdta matches each chunk in turn
// against the next entry.
constexpr PdtaTable kPdtaTables[] = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                                     {"ibag", 4},  {"imod", 10}, {"igen", 4}, {"shdr", 46}};

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Five bytes, zeroed, so the four-byte id is NUL-terminated for strcmp.
struct ChunkHead {
  char id[5] = {};
  std::uint64_t body = 0;  // where its bytes begin
  std::uint64_t size = 0;
};

// The chunk at `at` when its header and body lie within [at, end).
bool ReadChunk(const ReadAt& read, std::uint64_t at, std::uint64_t end, ChunkHead* chunk) {
  unsigned char head[kHeader];
  // The at > end test comes first so that the unsigned end - at cannot wrap.
  if (at > end || end - at < kHeader || !read(at, head, sizeof head)) return false;
  std::memcpy(chunk->id, head, 4);
  chunk->body = at + kHeader;
  chunk->size = Le32(head + 4);
  // Compares against the bytes left, never body + size, so a huge declared size cannot overflow:
  // with end 100 and at 90, body is 98 and a size of 4 fails.
  return chunk->size <= end - chunk->body;
}

// The body's first four bytes: a LIST's type.
bool ListType(const ReadAt& read, const ChunkHead& list, char (&type)[5]) {
  // Reads four bytes only, so callers pass a zeroed buffer to keep the fifth as a terminator.
  return std::strcmp(list.id, "LIST") == 0 && list.size >= 4 && read(list.body, type, 4);
}

bool CheckPdta(const ReadAt& read, const ChunkHead& pdta, std::string* why) {
  // Skips the four-byte list type "pdta" itself.
  std::uint64_t at = pdta.body + 4;
  const std::uint64_t end = pdta.body + pdta.size;
  for (const PdtaTable& table : kPdtaTables) {
    ChunkHead chunk;
    if (!ReadChunk(read, at, end, &chunk) || std::strcmp(chunk.id, table.id) != 0) {
      *why = std::string("its table ") + table.id + " is missing or cut short";
      return false;
    }
    // The size test also rejects an empty table, since 0 is a multiple of every record size.
    if (chunk.size % table.record != 0 || chunk.size < table.record) {
      *why = std::string("its table ") + table.id + " is not a whole number of records";
      return false;
    }
    // A body at 20 of size 5 puts the next chunk at 26.
    at = chunk.body + chunk.size + (chunk.size & 1);
  }
  return true;
}

}  // namespace

bool SoundfontLayout(std::uint64_t size, const ReadAt& read, std::string* why) {
  ChunkHead riff;
  char form[5] = {};
  // The riff.size check ensures the form type lies inside the RIFF body before it is read.
  if (!ReadChunk(read, 0, size, &riff) || std::strcmp(riff.id, "RIFF") != 0 || riff.size < 4 ||
      !read(riff.body, form, 4) || std::strcmp(form, "sfbk") != 0) {
    *why = "not a soundfont (no RIFF sfbk form within the file)";
    return false;
  }
  bool info = false, sdta = false, pdta = false;
  // Bounded by the RIFF's own size, already checked against the file, so bytes after the form are
  // never visited.
  const std::uint64_t end = riff.body + riff.size;
  for (std::uint64_t at = riff.body + 4; at < end;) {
    ChunkHead list;
    char type[5] = {};
    if (!ReadChunk(read, at, end, &list) || !ListType(read, list, type)) {
      *why = "a chunk of the soundfont is cut short or not a list";
      return false;
    }
    if (std::strcmp(type, "INFO") == 0) info = true;
    if (std::strcmp(type, "sdta") == 0) sdta = true;
    // Lists may come in any order and repeat; every pdta list is checked.
    if (std::strcmp(type, "pdta") == 0) {
      if (!CheckPdta(read, list, why)) return false;
      pdta = true;
    }
    at = list.body + list.size + (list.size & 1);
  }
  if (!info || !sdta || !pdta) {
    *why = "the soundfont lacks one of its lists INFO, sdta and pdta";
    return false;
  }
  return true;
}

bool CheckSoundfontFile(const std::string& path, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // S_ISREG rejects directories and device files before their size is trusted.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) {
    *why = path + " is not a file";
  } else if (std::uint64_t(st.st_size) > kMaxSoundfontBytes) {
    *why = path + " is too large (" + std::to_string(st.st_size) + " bytes; at most " +
           SizeInWords(kMaxSoundfontBytes) + " for a soundfont)";
    ok = false;
  } else {
    // pread reads at an offset without moving the file position; a short read counts as failure.
    // The lambda is used only before the close below.
    const ReadAt read = [fd](std::uint64_t at, void* out, std::size_t n) {
      return pread(fd, out, n, off_t(at)) == ssize_t(n);
    };
    std::string problem;
    ok = SoundfontLayout(std::uint64_t(st.st_size), read, &problem);
    if (!ok) *why = path + ": " + problem;
  }
  close(fd);
  return ok;
}

}  // namespace kv
