// velmora: runs program texts through the same engine entry point as Scilab's vl_exec.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Processes.h"
#include "link/Session.h"
#include "link/scilink.h"

namespace {

constexpr int kUsage = 64;     // bad command line
constexpr int kNoInput = 66;   // a program text that cannot be read
constexpr int kMemory = 3;     // as the engine's memory errors
constexpr int kSoftware = 70;  // a fault of the runner itself
constexpr int kOutput = 74;    // standard output could not be written (a full disk, a file-size limit)

// Longer texts are refused: an endless stream (a device, a pipe) must not fill the memory.
constexpr std::size_t kMaxText = std::size_t{64} << 20;
// Room for the framed error message, kept outside the program text.
constexpr int kMessageRoom = 4096;

void usage(std::FILE* to) {
  std::fputs(
      "usage: velmora [--quiet] [--solver=NAME] [-e TEXT | FILE | -]... [-- PETSC-OPTION...]\n"
      "Runs each program text in the order given in one persistent session, so a later text sees the\n"
      "names an earlier one defined:\n"
      "  -e TEXT   the program text TEXT\n"
      "  FILE      the program text in FILE (program files end in .vl; at most 64 MiB)\n"
      "  -         the program text read from standard input\n"
      "  -q, --quiet  no traces for any text: no echo of the text, no \"-- Compile --\", loop or\n"
      "               progress lines; only what the programs print and their errors\n"
      "  --solver=NAME  the linear solver of every solve: cholmod (CHOLMOD, or UMFPACK for a matrix\n"
      "               Cholesky refuses) or petsc (PETSc's CG with hypre's BoomerAMG for a symmetric\n"
      "               matrix, GMRES for the others). Without it: petsc for a symmetric system of 500000\n"
      "               unknowns or more that no later solve reuses (with), cholmod otherwise;\n"
      "               verbosity >= 2 prints the choice at each solve\n"
      "  --           ends velmora's arguments: the ones after it go to PETSc as they are (-ksp_rtol 1e-8,\n"
      "               -pc_type gamg, ...), as does the environment variable PETSC_OPTIONS\n"
      "Traces and diagnostics of the engine go to standard output and standard error. On the first text\n"
      "that fails, the framed error message goes to standard error and velmora exits with the error's\n"
      "code: 1 compile, 2 execute, 3 memory. A text that cannot be read ends it with code 66, and\n"
      "output that cannot be written (a full disk) with code 74. Otherwise it exits 0.\n"
      "Under mpirun (mpirun -np N velmora ...), the N processes run the same texts together and each\n"
      "solve is spread over them (PETSc, with the options above) unless --solver=cholmod asks for the\n"
      "direct solver in every process; rank 0 alone writes the output, the messages and the files.\n",
      to);
}

// Reads the whole stream into text; on failure writes why to stderr, naming the input.
bool readAll(std::FILE* in, const char* name, std::string& text) {
  struct stat st;
  if (fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "velmora: cannot read %s: it is a directory\n", name);
    return false;
  }
  char chunk[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, in);
    if (text.size() + n > kMaxText) {
      std::fprintf(stderr, "velmora: cannot read %s: a program text is at most 64 MiB\n", name);
      return false;
    }
    text.append(chunk, n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(in)) {
    std::fprintf(stderr, "velmora: cannot read %s: %s\n", name, std::strerror(errno));
    return false;
  }
  return true;
}

bool readFile(const char* path, std::string& text) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) {
    std::fprintf(stderr, "velmora: cannot read %s: %s\n", path, std::strerror(errno));
    return false;
  }
  const bool ok = readAll(in, path, text);
  std::fclose(in);
  return ok;
}

bool isQuiet(const char* arg) { return std::strcmp(arg, "--quiet") == 0 || std::strcmp(arg, "-q") == 0; }

constexpr const char kSolverOption[] = "--solver=";
const char* solverNamed(const char* arg) {
  return std::strncmp(arg, kSolverOption, sizeof kSolverOption - 1) == 0 ? arg + sizeof kSolverOption - 1 : nullptr;
}

int run(const std::string& text, int quiet) {
  char message[kMessageRoom] = "";
  const int length = static_cast<int>(text.size());
  const int room = kMessageRoom;
  int status = 0;
  velmora_run_(text.data(), &length, nullptr, &quiet, message, &room, &status);
  std::fflush(stdout);
  if (status != 0) {
    std::fputs(message, stderr);
    std::fflush(stderr);
  }
  return status;
}

// This process's rank when mpirun launched it (Open MPI, or a launcher speaking PMIx or PMI, says so
// in the environment), -1 otherwise.
int launchedRank() {
  for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "PMI_RANK"})
    if (const char* rank = std::getenv(name)) return std::atoi(rank);
  return -1;
}

// Ranks other than 0 write nothing, from the start: their output and messages go to /dev/null.
void silenceIfNotFirst() {
  if (launchedRank() <= 0) return;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::close(null);
}

// The processes of mpirun, once the solver's options are known; null without mpirun or alone.
bool joinProcesses(const engine::Processes*& processes) {
  processes = nullptr;
  if (launchedRank() < 0) return true;
  char message[kMessageRoom] = "";
  const int room = kMessageRoom;
  int size = 0, status = 0;
  velmora_join_processes_(&size, message, &room, &status);
  if (status) {
    std::fprintf(stderr, "velmora: cannot run over the processes of mpirun:%s\n", message);
    return false;
  }
  processes = velmora::Session::byDefault().processes();
  return true;
}

// Rank 0's text, read by it alone (mpirun hands standard input to rank 0 only), to every process;
// ok: whether it could be read.
bool shareText(const engine::Processes* processes, bool ok, std::string& text) {
  if (!processes) return ok;
  int read = ok;
  processes->broadcast(&read, sizeof read);
  std::size_t length = text.size();
  processes->broadcast(&length, sizeof length);
  text.resize(length);
  processes->broadcast(text.data(), length);
  return read != 0;
}

int runAll(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return kUsage;
  }
  // Quiet and the solver wherever they are given: the texts before would otherwise run without them.
  int quiet = 0;
  int texts = 0;
  const char* solver = nullptr;  // the automatic rule
  int end = argc;  // of velmora's own arguments
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      end = i;
      break;
    }
    if (isQuiet(argv[i])) {
      quiet = 1;
      continue;
    }
    if (const char* name = solverNamed(argv[i])) {
      solver = name;
      continue;
    }
    if (std::strcmp(argv[i], "-e") == 0) ++i;
    ++texts;
  }
  if (texts == 0) {
    usage(stderr);
    return kUsage;
  }
  const int petscOptions = end < argc ? argc - end - 1 : 0;
  int unknown = solver && !*solver;
  if (!unknown) velmora_set_solver_(solver, argv + end + (end < argc), &petscOptions, &unknown);
  if (unknown) {
    std::fprintf(stderr, "velmora: no solver named %s (the solvers: cholmod, petsc)\n", solver);
    return kUsage;
  }
  const engine::Processes* processes = nullptr;
  if (!joinProcesses(processes)) return kSoftware;
  const bool reads = !processes || processes->rank() == 0;
  for (int i = 1; i < end; ++i) {
    const char* arg = argv[i];
    std::string text;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (isQuiet(arg) || solverNamed(arg)) {
      continue;
    } else if (std::strcmp(arg, "-e") == 0) {
      if (++i == end) {
        std::fputs("velmora: -e needs a program text\n", stderr);
        return kUsage;
      }
      text = argv[i];
    } else if (std::strcmp(arg, "-") == 0) {
      if (!shareText(processes, !reads || readAll(stdin, "standard input", text), text)) return kNoInput;
    } else if (arg[0] == '-') {
      std::fprintf(stderr, "velmora: unknown option %s\n", arg);
      usage(stderr);
      return kUsage;
    } else if (!shareText(processes, !reads || readFile(arg, text), text)) {
      return kNoInput;
    }
    if (int status = run(text, quiet)) return status;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // One write per trace line costs more than the run itself on a terminal; the engine flushes at the
  // end of each text and before it reports an error.
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
  // Output redirected into a file past the file-size limit: the write fails, the process goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  silenceIfNotFirst();
  // PETSc and MPI, when started, end with the process, however it ends: the language's exit too.
  std::atexit(velmora_finish_solvers_);
  try {
    const int status = runAll(argc, argv);
    // Output that was lost is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fputs("velmora: cannot write the standard output\n", stderr);
      return status ? status : kOutput;
    }
    return status;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("velmora: not enough memory\n", stderr);
    return kMemory;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "velmora: internal error: %s\n", e.what());
    return kSoftware;
  } catch (...) {
    std::fflush(stdout);
    std::fputs("velmora: internal error\n", stderr);
    return kSoftware;
  }
}
