#include "graphics/PostScript.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "graphics/ScreenGraphics.h"

namespace {

std::FILE* current = nullptr;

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

// Creates the first txtgraph_%.3d.ps that does not exist yet, so that no earlier picture is replaced;
// name holds the last name tried.
std::FILE* createNumbered(char (&name)[32]) {
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "txtgraph_%.3d.ps", i);
    if (std::FILE* f = std::fopen(name, "wx")) {
      std::fprintf(stderr, " The postscript file is : %s\n", name);
      std::fflush(stderr);
      return f;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Internal calls do not go through the exported names, which a host library could also define.
void finishCurrent() {
  if (!current) return;
  std::fputs("showpage\n", current);
  std::fclose(current);
  current = nullptr;
}

}  // namespace

extern "C" {

void openPS(const char* name) {
  finishCurrent();
  const std::time_t now = std::time(nullptr);
  char numbered[32];
  std::FILE* f = name ? std::fopen(name, "w") : createNumbered(numbered);
  if (!f) {
    std::fprintf(stderr, " Err openning postscript file %s\n", name ? name : numbered);
    std::fflush(stderr);
    return;
  }
  writePrologue(f, now);
  current = f;
}

void closePS() { finishCurrent(); }
}
