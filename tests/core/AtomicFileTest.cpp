#include "core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../lang/session.h"
#include "TempFolder.h"
#include "core/clerror.h"

namespace {

const char* const kMeshes =
    "border c(t=0,2*pi){x=cos(t);y=sin(t);label=1;} mesh fine = buildmesh(c(40)); mesh th = buildmesh(c(12));";

// Runs f in a child process whose files cannot grow beyond limit bytes: a write past it fails with
// EFBIG, as on a full disk. Returns what f returned.
template <class F>
std::string withFileSizeLimit(rlim_t limit, F f) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    const std::string result = f();
    const ssize_t written = ::write(pipeEnds[1], result.data(), result.size());
    ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char bytes[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;) result.append(bytes, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return result;
}

TEST(AtomicFile, EveryWriterLeavesTheOldFileAsItWasOnAFullDisk) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  struct Case {
    const char* statement;
    const char* file;
  } cases[] = {
      {"savemesh(\"m.mesh\", fine);", "m.mesh"},   {"savemesh(\"m.am_fmt\", fine);", "m.am_fmt"},
      {"savemesh(\"m.am\", fine);", "m.am"},       {"savemesh(\"m.amdba\", fine);", "m.amdba"},
      {"savemesh(\"m.nopo\", fine);", "m.nopo"},   {"savemesh(\"m.msh\", fine);", "m.msh"},
      {"savemesh(\"m.dbg\", fine);", "m.dbg"},     {"save(\"u.txt\", fine, x);", "u.txt"},
      {"save(\"u.gnu\", fine, x);", "u.gnu"},      {"plot(\"p\", x);", "p.ps"},
      {"plotp0(\"p\", x);", "p.ps"},               {"plot3d(\"p\", th, x);", "p.ps"},
      {"append(\"a.txt\", \"a line longer than the room left\");", "a.txt"},
  };
  // Past the limit of the child, below every complete file.
  const std::string old(60, 'o');
  constexpr rlim_t limit = 64;
  for (const Case& c : cases) {
    folder.write(c.file, old);
    const std::string message = withFileSizeLimit(limit, [&] { return s.error(c.statement); });
    EXPECT_EQ(message, std::string("cannot write the file ") + c.file) << c.statement;
    EXPECT_EQ(folder.read(c.file), old) << c.statement;
    EXPECT_EQ(folder.names(), std::vector<std::string>{c.file}) << c.statement << ": a temporary file is left";
    // Without the limit the same statement writes more than the limit: the limit is what failed it.
    EXPECT_EQ(s.error(c.statement), "") << c.statement;
    EXPECT_GT(folder.read(c.file).size(), limit) << c.statement;
    std::filesystem::remove(folder.file(c.file));
  }
}

TEST(AtomicFile, AppendingToANewFileOnAFullDiskLeavesNoFile) {
  TempFolder folder;
  Session s;
  const std::string message = withFileSizeLimit(0, [&] { return s.error("append(\"new.txt\", 12345);"); });
  EXPECT_EQ(message, "cannot write the file new.txt");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

TEST(AtomicFile, AbandonedWritingLeavesTheOldFileAndReplacingKeepsItsMode) {
  TempFolder folder;
  const std::string name = folder.write("f.txt", "old\n");
  ::chmod(name.c_str(), 0640);
  {
    AtomicFile f(name);
    f.stream() << "new and longer\n";
    // Destroyed without commit, as when an error interrupts the writer.
  }
  EXPECT_EQ(folder.read("f.txt"), "old\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"f.txt"});
  {
    AtomicFile f(name);
    f.stream() << "new and longer\n";
    f.commit();
  }
  EXPECT_EQ(folder.read("f.txt"), "new and longer\n");
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A new file gets the usual permissions, not those of a private temporary file.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  {
    AtomicFile f(folder.file("g.txt"));
    std::fputs("g\n", f.file());
    f.commit();
  }
  ASSERT_EQ(::stat(folder.file("g.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

// A pipe (like a device) cannot be replaced by a regular file: it is written in place.
TEST(AtomicFile, APipeIsWrittenInPlaceNotReplaced) {
  TempFolder folder;
  const std::string name = folder.file("pipe");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  const std::string bytes(100000, 'x');
  std::string received;
  std::thread reader([&] { received = folder.read("pipe"); });
  {
    AtomicFile f(name);
    f.stream() << bytes;
    f.commit();
  }
  reader.join();
  EXPECT_EQ(received, bytes);
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"pipe"});
}

TEST(AtomicFile, AFileThatCannotBeStartedIsAnErrorNamingIt) {
  TempFolder folder;
  std::filesystem::create_directory(folder.file("dir"));
  for (const std::string& name : {folder.file("missing/f.txt"), folder.file("dir")}) {
    try {
      AtomicFile f(name);
      ADD_FAILURE() << name << " opened";
    } catch (const ErrorExec& e) {
      EXPECT_EQ(std::string(e.ErrorMessage.Text()), "cannot open the file " + name);
    }
    EXPECT_FALSE(AtomicFile(name, AtomicFile::Mode::append, std::nothrow).isOpen()) << name;
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"dir"});
}

// A reader never sees a half-written file while a mesh is saved over and over under the same name.
TEST(AtomicFile, AConcurrentReaderSeesTheOldOrTheNewFileWhole) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  s.run("savemesh(\"a.mesh\", fine); savemesh(\"b.mesh\", th); savemesh(\"m.mesh\", fine);");
  const std::string a = folder.read("a.mesh"), b = folder.read("b.mesh");
  ASSERT_NE(a, b);
  std::atomic<bool> done = false;
  std::atomic<int> reads = 0, torn = 0;
  std::thread reader([&] {
    while (!done) {
      const std::string seen = folder.read("m.mesh");
      ++reads;
      if (seen != a && seen != b) ++torn;
    }
  });
  for (int i = 0; i < 150; ++i) s.run(i % 2 ? "savemesh(\"m.mesh\", fine);" : "savemesh(\"m.mesh\", th);");
  done = true;
  reader.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

}  // namespace
