#include "core/AtomicFile.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Runs f in a child process and returns what it returned. The child is ended after 20 s, so that a
// statement that blocks fails the test instead of hanging it.
template <class F>
std::string inChildProcess(F f) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::alarm(20);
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
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "child status " << status << (WIFSIGNALED(status) ? std::string(", signal ") + strsignal(WTERMSIG(status)) : "");
  return result;
}

std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> all;
  for (const auto& e : std::filesystem::directory_iterator(path)) all.push_back(e.path().filename().string());
  std::sort(all.begin(), all.end());
  return all;
}

void limitFileSize(rlim_t limit) {
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_FSIZE, &r);
}

// Runs f in a child process whose files cannot grow beyond limit bytes: a write past it fails with
// EFBIG, as on a full disk. Returns what f returned.
template <class F>
std::string withFileSizeLimit(rlim_t limit, F f) {
  return inChildProcess([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    limitFileSize(limit);
    return f();
  });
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

TEST(AtomicFile, AFileThatCannotBeStartedIsAnErrorNamingIt) {
  TempFolder folder;
  std::filesystem::create_directory(folder.file("dir"));
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {folder.file("missing/f.txt"), "cannot open the file " + folder.file("missing/f.txt")},
      {folder.file("dir"), "cannot write the file " + folder.file("dir") + ": a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    try {
      AtomicFile f(c.name);
      ADD_FAILURE() << c.name << " opened";
    } catch (const ErrorExec& e) {
      EXPECT_EQ(std::string(e.ErrorMessage.Text()), c.message);
    }
    EXPECT_FALSE(AtomicFile(c.name, AtomicFile::Mode::append, std::nothrow).isOpen()) << c.name;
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

// The signal of a write past the file-size limit ends a process by default (and a host with it): the
// write fails as on a full disk instead, nothing is left behind, no internal line reaches standard
// error, and the host's disposition comes back.
TEST(AtomicFile, AFileSizeLimitFailsTheWriteWithoutEndingTheProcess) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  const struct {
    const char* statement;
    const char* file;
  } cases[] = {
      {"save(\"u.txt\", fine, x);", "u.txt"},
      {"savemesh(\"m.am\", fine);", "m.am"},
      {"savemesh(\"m.nopo\", fine);", "m.nopo"},
      {"savemesh(\"m.mesh\", fine);", "m.mesh"},
      {"append(\"a.txt\", \"a line longer than the room left\");", "a.txt"},
  };
  // Room for the traces the child writes on its captured standard output, not for any complete file.
  constexpr rlim_t limit = 512;
  const std::string old(limit - 12, 'o');
  for (const auto& c : cases) {
    folder.write(c.file, old);
    const std::string outcome = inChildProcess([&] {
      std::signal(SIGXFSZ, SIG_DFL);
      limitFileSize(limit);
      testing::internal::CaptureStderr();
      const std::string message = s.error(c.statement);
      const std::string err = testing::internal::GetCapturedStderr();
      struct sigaction now;
      ::sigaction(SIGXFSZ, nullptr, &now);
      return message + (now.sa_handler == SIG_DFL ? "" : ", the signal left ignored") + err;
    });
    EXPECT_EQ(outcome, std::string("cannot write the file ") + c.file) << c.statement;
    EXPECT_EQ(folder.read(c.file), old) << c.statement;
    EXPECT_EQ(folder.names(), std::vector<std::string>{c.file}) << c.statement << ": a file is left";
    std::filesystem::remove(folder.file(c.file));
  }
}

// A named pipe, a socket, a device or a folder is refused by every reader and writer before anything
// could wait on it, and the message says what it is.
TEST(AtomicFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  const char* const pipes[] = {"p.mesh", "p.am", "p.txt", "p.ps"};
  for (const char* p : pipes) ASSERT_EQ(::mkfifo(p, 0600), 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "s.txt");
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_directory("dir");
  folder.write("g.mesh", "MeshVersionFormatted 0\nDimension 2\nGeometry\n\"p.mesh\"\nEnd\n");
  const std::string pipe = ": a named pipe, not a regular file";
  const struct {
    std::string statement;
    std::string message;
  } cases[] = {
      {"mesh r = readmesh(\"p.mesh\");", "cannot read the file p.mesh" + pipe},
      {"mesh r = readmesh(\"p.am\");", "cannot read the file p.am" + pipe},
      {"mesh r = readmesh(\"g.mesh\");", "Reading Error"},
      {"read(\"p.txt\", th, u);", "cannot read the file p.txt" + pipe},
      {"read(\"s.txt\", th, u);", "cannot read the file s.txt: a socket, not a regular file"},
      {"savemesh(\"p.mesh\", th);", "cannot write the file p.mesh" + pipe},
      {"savemesh(\"p.am\", th);", "cannot write the file p.am" + pipe},
      {"save(\"p.txt\", th, x);", "cannot write the file p.txt" + pipe},
      {"save(\"s.txt\", th, x);", "cannot write the file s.txt: a socket, not a regular file"},
      {"save(\"/dev/null\", th, x);", "cannot write the file /dev/null: a character device, not a regular file"},
      {"save(\"dir\", th, x);", "cannot write the file dir: a folder, not a regular file"},
      {"append(\"p.txt\", 1);", "cannot write the file p.txt" + pipe},
      {"append(\"/dev/null\", 1);", "cannot write the file /dev/null: a character device, not a regular file"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inChildProcess([&] { return s.error(c.statement); }), c.message) << c.statement;
  // A picture that cannot be started is reported on standard error; what matters here is that it ends.
  inChildProcess([&] { return s.error("plot(\"p\", x);"); });
  for (const char* p : pipes) {
    struct stat st;
    ASSERT_EQ(::stat(p, &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << p;
  }
  ::close(socket);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"dir", "g.mesh", "p.am", "p.mesh", "p.ps", "p.txt", "s.txt"}));
}

// A link is followed: the file a chain of links ends at is rewritten and the links stay; a link to
// nothing is an error that says where it leads.
TEST(AtomicFile, ALinkIsWrittenThroughAndADanglingOneNamesItsTarget) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  // What the statements write to plain files.
  s.run("save(\"u.txt\", th, x); savemesh(\"m.msh\", th);");
  const std::string u = folder.read("u.txt"), m = folder.read("m.msh");
  std::filesystem::create_directory("real");
  for (const char* f : {"real/u.txt", "real/m.msh", "real/a.txt"}) folder.write(f, "old\n");
  const struct {
    const char* link;
    std::string to;
  } links[] = {
      {"lu.txt", "real/u.txt"},          // relative, from the working folder
      {"chain.txt", "lu.txt"},           // a link to a link
      {"real/lm.msh", "m.msh"},        // relative, from the link's own folder
      {"la.txt", folder.file("real/a.txt")},  // absolute
      {"dangling.txt", "gone/x.txt"},
  };
  for (const auto& l : links) ASSERT_EQ(::symlink(l.to.c_str(), l.link), 0) << l.link;
  const struct {
    const char* statement;
    const char* target;
    std::string content;
  } cases[] = {
      {"save(\"chain.txt\", th, x);", "real/u.txt", u},
      {"savemesh(\"real/lm.msh\", th);", "real/m.msh", m},
      {"append(\"la.txt\", \"new\");", "real/a.txt", "old\nnew\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.error(c.statement), "") << c.statement;
    EXPECT_EQ(folder.read(c.target), c.content) << c.statement;
  }
  const std::string dangling = "cannot write the file dangling.txt: a symbolic link to gone/x.txt, which does not exist";
  EXPECT_EQ(s.error("save(\"dangling.txt\", th, x);"), dangling);
  EXPECT_EQ(s.error("append(\"dangling.txt\", 1);"), dangling);
  for (const auto& l : links) {
    std::error_code ec;
    EXPECT_EQ(std::filesystem::read_symlink(l.link, ec).string(), l.to) << l.link << " is no longer the link";
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"chain.txt", "dangling.txt", "la.txt", "lu.txt", "m.msh",
                                                      "real", "u.txt"}));
  EXPECT_EQ(namesIn("real"), (std::vector<std::string>{"a.txt", "lm.msh", "m.msh", "u.txt"}));
}

// Run as root, the child becomes a user without privileges, for whom permissions hold.
bool becomeUnprivileged() {
  if (::geteuid() != 0) return true;
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// Where no temporary file can be made beside a writable file, the file is rewritten in place, every
// write checked; a new file cannot be made there.
TEST(AtomicFile, AWritableFileInAFolderThatIsNotIsRewrittenInPlace) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  s.run("save(\"u.txt\", th, x);");
  const std::string u = folder.read("u.txt");
  std::filesystem::create_directory("ro");
  for (const char* f : {"ro/u.txt", "ro/a.txt", "ro/big.txt"}) {
    folder.write(f, "old\n");
    ::chmod(f, 0666);
  }
  ::chmod("ro", 0555);
  const std::string outcome = inChildProcess([&] {
    if (!becomeUnprivileged()) return std::string("no unprivileged user");
    if (::access("ro", W_OK) == 0) return std::string("the folder can be written");
    std::string r = s.error("save(\"ro/u.txt\", th, x);") + "|" + s.error("append(\"ro/a.txt\", \"new\");") + "|" +
                    s.error("save(\"ro/new.txt\", th, x);");
    std::signal(SIGXFSZ, SIG_DFL);
    // Room for the traces on the captured standard output, not for the file.
    limitFileSize(512);
    return r + "|" + s.error("save(\"ro/big.txt\", fine, x);");
  });
  ::chmod("ro", 0755);
  EXPECT_EQ(outcome, "||cannot open the file ro/new.txt|cannot write the file ro/big.txt");
  EXPECT_EQ(folder.read("ro/u.txt"), u);
  EXPECT_EQ(folder.read("ro/a.txt"), "old\nnew\n");
  EXPECT_EQ(namesIn("ro"), (std::vector<std::string>{"a.txt", "big.txt", "u.txt"}));
}

// In a sticky folder (as /tmp) only the owner of a file may rename over it: another user who may write
// the file rewrites it in place, and leaves no temporary file behind.
TEST(AtomicFile, AnotherUsersWritableFileInAStickyFolderIsRewrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a file of another user";
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  s.run("save(\"u.txt\", th, x);");
  const std::string u = folder.read("u.txt");
  std::filesystem::create_directory("sticky");
  folder.write("sticky/u.txt", "old\n");
  ::chmod("sticky/u.txt", 0666);
  ::chmod("sticky", 01777);
  const std::string outcome = inChildProcess([&] {
    if (!becomeUnprivileged()) return std::string("no unprivileged user");
    return s.error("save(\"sticky/u.txt\", th, x);");
  });
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(folder.read("sticky/u.txt"), u);
  EXPECT_EQ(namesIn("sticky"), (std::vector<std::string>{"u.txt"}));
}

// The temporary name is short: a file may have the longest name its folder takes.
TEST(AtomicFile, TheLongestNamesCanBeWritten) {
  TempFolder folder;
  Session s;
  s.run(kMeshes);
  s.run("save(\"u.txt\", th, x); savemesh(\"m.msh\", th);");
  const std::string u = folder.read("u.txt"), m = folder.read("m.msh");
  const std::size_t longest = static_cast<std::size_t>(::pathconf(".", _PC_NAME_MAX));
  for (std::size_t length : {std::size_t(250), longest}) {
    // A string holds at most 254 characters: the name is made of two.
    const std::string values = std::string(length - 4, 'u') + ".txt", mesh = std::string(length - 4, 'm') + ".msh";
    EXPECT_EQ(s.error("save(\"" + values.substr(0, 100) + "\" ~ \"" + values.substr(100) + "\", th, x);"), "") << length;
    EXPECT_EQ(s.error("savemesh(\"" + mesh.substr(0, 100) + "\" ~ \"" + mesh.substr(100) + "\", th);"), "") << length;
    EXPECT_EQ(folder.read(values), u) << length;
    EXPECT_EQ(folder.read(mesh), m) << length;
    std::filesystem::remove(values);
    std::filesystem::remove(mesh);
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"m.msh", "u.txt"}));
}

}  // namespace
