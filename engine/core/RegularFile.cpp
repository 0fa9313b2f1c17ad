#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

const char* fileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

std::string notRegularFile(const char* kind) { return std::string(kind) + ", not a regular file"; }

int openRegularFile(const std::string& name, int flags, const char*& kind) {
  kind = nullptr;
  struct stat st;
  // Looked at first so that a device is not even opened (opening one can have effects of its own).
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    kind = fileKind(st.st_mode);
    return -1;
  }
  // Not blocking, and checked again on the descriptor: the name may have been replaced meanwhile.
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A named pipe opened for writing without a reader.
    if (errno == ENXIO) kind = fileKind(S_IFIFO);
    return -1;
  }
  const bool known = ::fstat(fd, &st) == 0;
  if (known && !S_ISREG(st.st_mode))
    kind = fileKind(st.st_mode);
  else if (known && ::fcntl(fd, F_SETFL, flags & ~O_ACCMODE) == 0)
    return fd;
  ::close(fd);
  return -1;
}

bool followLinks(const std::string& name, std::string& target) {
  target = name;
  // As many links as the system follows in one path.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) return hops == 0 || errno != ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return false;
    const std::string content(link.data(), static_cast<std::size_t>(n));
    // A relative link is read from the folder the link is in.
    const std::size_t slash = target.rfind('/');
    target = (!content.empty() && content.front() == '/') || slash == std::string::npos ? content : target.substr(0, slash + 1) + content;
  }
  return false;
}
