#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "core/Processes.h"
#include "core/RegularFile.h"
#include "core/clerror.h"

namespace {

// In a folder with the sticky bit (/tmp), only the owner of a file or of the folder may rename over
// the file: another user who may write the file rewrites it in place.
bool replacingIsRefused(const std::string& path, const struct stat& target) {
  const uid_t me = ::geteuid();
  if (me == 0 || target.st_uid == me) return false;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat f;
  return ::stat(folder.c_str(), &f) == 0 && (f.st_mode & S_ISVTX) && f.st_uid != me;
}

}  // namespace

AtomicFile::AtomicFile(std::string name, Mode mode) : AtomicFile(std::move(name), mode, std::nothrow) {
  if (!isOpen()) {
    done_ = true;
    if (!refusal_.empty()) throw ErrorExec(Chaine(refusal_.c_str()));
    throw ErrorExec(Chaine("cannot open the file ") + Chaine(name_.c_str()));
  }
}

AtomicFile::AtomicFile(std::string name, Mode mode, std::nothrow_t)
    : name_(std::move(name)), buffer_(*this), stream_(&buffer_) {
  if (engine::writesFiles()) {
    if (!open(mode)) done_ = true;
  } else {
    sink_ = true;
    file_ = std::fopen("/dev/null", "w");
  }
  shareOpening();
}

AtomicFile::~AtomicFile() {
  if (!done_) abandon();
  agree(false);
}

void AtomicFile::shareOpening() {
  if (!engine::processes) return;
  int opened = isOpen();
  engine::processes->broadcast(&opened, sizeof opened);
  int length = int(refusal_.size());
  engine::processes->broadcast(&length, sizeof length);
  refusal_.resize(std::size_t(length));
  engine::processes->broadcast(refusal_.data(), refusal_.size());
  told_ = !opened;
  if (opened && !file_) {
    // The sink is missing where rank 0's file opened: written nowhere, failed at the end.
    sink_ = false;
    done_ = true;
    return;
  }
  if (!opened && sink_) {
    abandon();
    done_ = true;
  }
}

bool AtomicFile::agree(bool ok) {
  if (told_) return ok;
  told_ = true;
  int v = ok;
  engine::processes->broadcast(&v, sizeof v);
  return v != 0;
}

bool AtomicFile::open(Mode mode) {
  append_ = mode == Mode::append;
  if (!followLinks(name_, path_)) {
    struct stat link;
    // A chain that goes round is a plain failure to open.
    if (::lstat(path_.c_str(), &link) != 0) refuse("a symbolic link to " + path_ + ", which does not exist");
    return false;
  }
  struct stat target;
  const bool exists = ::stat(path_.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    refuse(notRegularFile(fileKind(target.st_mode)));
    return false;
  }
  if (append_) return openAppending();
  if (exists && replacingIsRefused(path_, target)) return openInPlace();
  if (openTemporary(exists ? &target : nullptr)) return true;
  // A writable file in a folder that is not.
  return exists && (errno == EACCES || errno == EPERM) && openInPlace();
}

void AtomicFile::refuse(const std::string& why) { refusal_ = "cannot write the file " + name_ + ": " + why; }

bool AtomicFile::openAppending() {
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  created_ = fd >= 0;
  if (fd < 0 && errno == EEXIST) {
    const char* kind = nullptr;
    fd = openRegularFile(path_, O_WRONLY | O_APPEND, kind);
    if (kind) refuse(notRegularFile(kind));
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
      ::close(fd);
      return false;
    }
    if (fd >= 0) oldSize_ = st.st_size;
  }
  return startFile(fd);
}

bool AtomicFile::openTemporary(const struct stat* target) {
  const std::size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Short, so that a target of the longest name the folder takes still has room for it.
    temporary_ = folder + ".vl";
    for (int i = 0; i < 6; ++i) temporary_ += letters[random() % (sizeof letters - 1)];
    // 0666 under the umask, as a new file; a replaced file keeps its permissions.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    if (target) ::fchmod(fd, target->st_mode & 07777);
    if (startFile(fd)) return true;
    ::unlink(temporary_.c_str());
    break;
  }
  temporary_.clear();
  return false;
}

bool AtomicFile::openInPlace() {
  const char* kind = nullptr;
  const int fd = openRegularFile(path_, O_WRONLY, kind);
  if (kind) refuse(notRegularFile(kind));
  // Emptied only once it is known to be a regular file open for writing.
  if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  return startFile(fd);
}

bool AtomicFile::startFile(int fd) {
  if (fd < 0) return false;
  file_ = ::fdopen(fd, append_ ? "a" : "w");
  if (file_) return true;
  ::close(fd);
  if (created_) ::unlink(path_.c_str());
  return false;
}

void AtomicFile::commit() {
  if (sink_) {
    abandon();
    done_ = true;
    if (!agree(true)) fail();
    return;
  }
  if (done_) fail();
  stream_.flush();
  if (stream_.fail() || std::fflush(file_) != 0 || std::ferror(file_)) fail();
  // The data is on disk before the name points at it: a crash leaves the old file or the new one.
  if (::fsync(::fileno(file_)) != 0) fail();
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) fail();
  if (!temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) fail();
  done_ = true;
  agree(true);
}

void AtomicFile::abandon() noexcept {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (sink_) return;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
  } else if (append_) {
    // Nothing more can be done when this fails too: the error raised names the file.
    if (created_)
      ::unlink(path_.c_str());
    else
      (void)!::truncate(path_.c_str(), oldSize_);
  }
}

void AtomicFile::fail() {
  if (!done_) abandon();
  done_ = true;
  agree(false);
  throw ErrorExec(Chaine("cannot write the file ") + Chaine(name_.c_str()));
}

int AtomicFile::Buffer::sync() {
  const std::size_t n = pptr() - pbase();
  // Emptied before the write: after a failed write the bytes are dropped, not offered again.
  setp(bytes_, bytes_ + sizeof bytes_);
  if (n == 0) return 0;
  return owner_.file_ && std::fwrite(bytes_, 1, n, owner_.file_) == n ? 0 : -1;
}

AtomicFile::Buffer::int_type AtomicFile::Buffer::overflow(int_type c) {
  // The full block goes out first, then c becomes the first byte of the empty buffer; called with
  // eof, this only flushes.
  if (sync() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

AtomicFile::Buffer::pos_type AtomicFile::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode) {
  const int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
  // Pending bytes belong at the old position, so they go out before the move: with 40 pending
  // after byte 100, a tell gives 140.
  if (!owner_.file_ || sync() != 0 || ::fseeko(owner_.file_, off, whence) != 0) return pos_type(off_type(-1));
  return pos_type(::ftello(owner_.file_));
}

AtomicFile::Buffer::pos_type AtomicFile::Buffer::seekpos(pos_type pos, std::ios_base::openmode mode) {
  return seekoff(off_type(pos), std::ios_base::beg, mode);
}
