#include "graphics/PostScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>

#include "core/AtomicFile.h"
#include "graphics/ScreenGraphics.h"

namespace {

// The picture being written; a numbered one holds a name reserved at its start.
struct Picture {
  std::unique_ptr<AtomicFile> file;
  bool reserved = false;
} current;

// The page is drawn at half the screen size.
constexpr double pageScale = 0.5;

// The 24-character calendar text of t in local time ("Wed Jun 30 21:49:08 1993"), whatever the locale.
void calendarText(std::time_t t, char (&text)[32]) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&t, &local);
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[local.tm_wday], months[local.tm_mon],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

// "%f" without the locale's decimal separator.
void writeFixed(std::FILE* f, double v) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
  std::fwrite(text, 1, r.ptr - text, f);
}

void writePrologue(std::FILE* f, std::time_t now) {
  char date[32];
  calendarText(now, date);
  std::fputs("%!\n%%Creator: velmora_engine\n%%Title: Velmora+\n", f);
  std::fprintf(f, "%%%%CreationDate: %s\n", date);
  std::fputs("%%Pages: 1\n", f);
  std::fprintf(f, "%%%%BoundingBox:       0 0 %d %d\n", static_cast<int>(screen::width * pageScale),
               static_cast<int>(screen::height * pageScale));
  std::fputs("%%EndComments\n"
             " /L {newpath moveto lineto stroke} def\n"
             " /C {setrgbcolor} def\n"
             " /rec {newpath 4 copy 8 1 roll moveto 3 -1 roll lineto 4 2 roll exch lineto lineto closepath} def\n",
             f);
  std::fputc(' ', f);
  writeFixed(f, pageScale);
  std::fputc(' ', f);
  writeFixed(f, pageScale);
  std::fputs("  scale \n", f);
  std::fprintf(f, " 0 %d 0 %d rec clip\n", screen::width, screen::height);
  std::fputs(" /Helvetica findfont 16 scalefont setfont\n /S {moveto show} def\n", f);
}

// Reserves the first txtgraph_%.3d.ps that does not exist yet, so that no earlier picture is replaced;
// name holds the last name tried.
bool reserveNumbered(char (&name)[32]) {
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "txtgraph_%.3d.ps", i);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      std::fprintf(stderr, " The postscript file is : %s\n", name);
      std::fflush(stderr);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Internal calls do not go through the exported names, which a host library could also define.
void finishCurrent() {
  if (!current.file) return;
  const std::unique_ptr<AtomicFile> f = std::move(current.file);
  try {
    std::fputs("showpage\n", f->file());
    f->commit();
  } catch (...) {
    if (current.reserved) ::unlink(f->name().c_str());
    throw;
  }
}

}  // namespace

extern "C" {

void openPS(const char* name) {
  finishCurrent();
  const std::time_t now = std::time(nullptr);
  char numbered[32];
  const bool reserved = !name;
  auto f = reserved && !reserveNumbered(numbered)
               ? nullptr
               : std::make_unique<AtomicFile>(name ? name : numbered, AtomicFile::Mode::replace, std::nothrow);
  if (!f || !f->isOpen()) {
    if (f && reserved) ::unlink(numbered);
    std::fprintf(stderr, " Err openning postscript file %s\n", name ? name : numbered);
    std::fflush(stderr);
    return;
  }
  writePrologue(f->file(), now);
  current = {std::move(f), reserved};
}

void closePS() { finishCurrent(); }
}
