#pragma once
#include <cstdio>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

struct stat;

// A file written as a whole or not at all. Replacing, the bytes go to a temporary file in the target's
// folder that commit() flushes to disk and renames over the target; appending, they go to the end of
// the target, which is cut back to its old length on failure. A target that is not a regular file (a
// device, a pipe) is written in place. Any failed write, flush, close or rename leaves the target as it
// was, removes the temporary file and raises the execution error "cannot write the file NAME"; an
// AtomicFile destroyed before commit() (an error on the way) is abandoned the same way, silently.
class AtomicFile {
public:
  enum class Mode { replace, append };

  // Raises "cannot open the file NAME" when the file cannot be started.
  explicit AtomicFile(std::string name, Mode mode = Mode::replace);
  // Does not raise: isOpen() tells.
  AtomicFile(std::string name, Mode mode, std::nothrow_t);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }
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
  bool openTemporary(const struct stat* target);
  void abandon() noexcept;

  std::string name_;
  std::string temporary_;  // empty: written in place
  std::FILE* file_ = nullptr;
  bool append_ = false;
  bool regular_ = true;
  bool done_ = false;
  bool created_ = false;  // appending to a file that did not exist
  long long oldSize_ = 0;
  Buffer buffer_;
  std::ostream stream_;
};
