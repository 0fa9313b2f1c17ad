#pragma once
#include <cstdio>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "core/FileSizeLimitGuard.h"

struct stat;

// A file written as a whole or not at all. Replacing, the bytes go to a temporary file in the target's
// folder that commit() flushes to disk and renames over the target; appending, they go to the end of
// the target, which is cut back to its old length on failure. Any failed write, flush, close or rename
// (a full disk, the file-size limit) leaves the target as it was, removes the temporary file and raises
// the execution error "cannot write the file NAME"; an AtomicFile destroyed before commit() (an error
// on the way) is abandoned the same way, silently.
// A symbolic link is followed: the file it ends at is the target, replaced beside itself. A target
// that is not a regular file (a folder, a pipe, a device) or a dangling link is refused without being
// opened. Where the target's folder cannot be written but the target can, or a sticky folder lets only
// the target's owner replace it, the target is rewritten in place: such a write is not atomic.
// Where processes run one program together (core/Processes.h), rank 0 alone writes the file; the
// others write into nothing and learn from it whether the file opened and whether it was written, so
// that every process raises the same errors.
class AtomicFile {
public:
  enum class Mode { replace, append };

  // Raises "cannot open the file NAME" when the file cannot be started, or the refusal().
  explicit AtomicFile(std::string name, Mode mode = Mode::replace);
  // Does not raise: isOpen() tells.
  AtomicFile(std::string name, Mode mode, std::nothrow_t);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }
  // Why a file that could not be started was refused ("cannot write the file NAME: a named pipe, not a
  // regular file"); empty when it could not be opened for another reason.
  const std::string& refusal() const { return refusal_; }
  // The same file: a writer uses one or the other (stream() holds bytes of its own until flushed).
  std::FILE* file() { return file_; }
  std::ostream& stream() { return stream_; }

  void commit();
  // For a writer that stops at a failed write of its own: abandons the file and raises
  // "cannot write the file NAME".
  [[noreturn]] void fail();

private:
  // Hands its bytes to the FILE in large blocks; a short write fails the stream.
  class Buffer : public std::streambuf {
  public:
    explicit Buffer(AtomicFile& owner) : owner_(owner) { setp(bytes_, bytes_ + sizeof bytes_); }
    int sync() override;

  protected:
    int_type overflow(int_type c) override;
    // Record-based formats go back to write a length.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override;

  private:
    AtomicFile& owner_;
    char bytes_[1 << 15];
  };

  bool open(Mode mode);
  bool openAppending();
  bool openTemporary(const struct stat* target);
  bool openInPlace();
  bool startFile(int fd);
  void refuse(const std::string& why);
  void abandon() noexcept;
  void shareOpening();
  // Rank 0's ok, at the end of a file that opened; ok itself when alone or once told.
  bool agree(bool ok);

  FileSizeLimitGuard sizeLimitGuard_;
  std::string name_;
  std::string path_;       // the target, links followed
  std::string temporary_;  // empty: written in place
  std::string refusal_;
  std::FILE* file_ = nullptr;
  bool append_ = false;
  bool done_ = false;
  bool created_ = false;  // appending to a file that did not exist
  bool sink_ = false;     // written into nothing: another process writes the file
  bool told_ = true;      // the end of the file was agreed, or needs no agreement
  long long oldSize_ = 0;
  Buffer buffer_;
  std::ostream stream_;
};
