#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace vex {
namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
  // Plain read(2), so that a read error (a directory, an I/O fault) is a
  // failure rather than a short or empty "success", as it is with iostreams.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

SmallFile readSmallFile(const fs::path& path, size_t maxBytes) {
  SmallFile result;
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes nothing
  // for a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.status = errno == ENOENT ? SmallFileStatus::Missing : SmallFileStatus::Unreadable;
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    result.status = SmallFileStatus::Unreadable;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    result.status = SmallFileStatus::NotRegular;
    return result;
  }
  // Room for what the file holds now and one byte more (a file still growing
  // shows itself), never the whole limit: a limit of many megabytes for a file
  // of a few hundred bytes would otherwise be zeroed in full, page by page.
  const size_t expected = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
  result.text.resize(std::min(maxBytes, expected + 1));
  size_t got = 0;
  while (got < maxBytes) {
    if (got == result.text.size())
      result.text.resize(std::min(maxBytes, std::max<size_t>(2 * got, 4096)));
    ssize_t n = ::read(fd, result.text.data() + got, result.text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return {SmallFileStatus::Unreadable, {}};
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  result.text.resize(got);
  result.status = SmallFileStatus::Read;
  return result;
}

namespace {

// Creates the temporary file beside `path` exclusively. Whatever stands at the
// temporary name (a file left by a crash, a link planted there) is unlinked,
// never followed or written through. A directory there cannot be unlinked and
// would block every save of the file for good: it is set aside, as damaged
// files are, so that nothing in it is lost.
int createTemporary(const fs::path& tmp) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    // unlink removes a link itself, not what it points at.
    if (::unlink(tmp.c_str()) == 0) continue;
    if (errno != EISDIR && errno != EPERM) return -1;
    const std::optional<fs::path> aside = setFileAside(tmp);
    if (!aside) {
      errno = EISDIR;
      return -1;
    }
    logWarning(tmp.filename().string() + " is not a file; kept as " + aside->filename().string());
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool writeFileAtomically(const fs::path& path, const std::string& content, bool durable) {
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = createTemporary(tmp);
  if (fd < 0) {
    logWarning("cannot write " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  const char* data = content.data();
  size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && durable && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    logWarning("cannot write " + path.string() + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (!durable) return true;
  // Make the rename itself durable.
  int dir = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<fs::path> setFileAside(const fs::path& path) {
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = path;
    aside += ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    if (ec) {
      logWarning("cannot set aside " + path.string() + ": " + ec.message());
      return std::nullopt;
    }
    return aside;
  }
  return std::nullopt;
}

}  // namespace vex
