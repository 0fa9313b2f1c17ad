#include "graphics/PostScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "core/AtomicFile.h"
#include "core/clerror.h"
#include "graphics/GraphicsContext.h"
#include "graphics/Picture.h"
#include "graphics/PictureDrawing.h"
#include "graphics/PostScriptCanvas.h"
#include "graphics/SvgCanvas.h"
#include "core/verbosity.h"

// The page being written; a numbered one holds a name reserved at its start.
struct PicturePage {
  std::unique_ptr<AtomicFile> file;
  bool reserved = false;
  std::time_t created = 0;
  bool svg = false;
  picture::Picture picture;
};

namespace {

using Page = PicturePage;

// The page is drawn at half the size of its units.
constexpr double pageScale = 0.5;

constexpr std::string_view svgEnding = ".svg";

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
void appendFixed(std::string& out, double v) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
  out.append(text, r.ptr);
}

// The prologue for a page of width × height units.
void appendPrologue(std::string& out, std::time_t created, int width, int height) {
  char date[32], line[128];
  calendarText(created, date);
  out += "%!\n%%Creator: velmora_engine\n%%Title: Velmora+\n%%CreationDate: ";
  out += date;
  out += "\n%%Pages: 1\n";
  std::snprintf(line, sizeof line, "%%%%BoundingBox:       0 0 %d %d\n", static_cast<int>(width * pageScale),
                static_cast<int>(height * pageScale));
  out += line;
  out += "%%EndComments\n"
         " /L {newpath moveto lineto stroke} def\n"
         " /C {setrgbcolor} def\n"
         " /rec {newpath 4 copy 8 1 roll moveto 3 -1 roll lineto 4 2 roll exch lineto lineto closepath} def\n ";
  appendFixed(out, pageScale);
  out += ' ';
  appendFixed(out, pageScale);
  out += "  scale \n";
  std::snprintf(line, sizeof line, " 0 %d 0 %d rec clip\n", width, height);
  out += line;
  out += " /Helvetica findfont 16 scalefont setfont\n /S {moveto show} def\n";
}

std::string postScriptPage(const Page& page) {
  const picture::PictureDrawing drawing(page.picture);
  std::string out;
  appendPrologue(out, page.created, int(drawing.width()), int(drawing.height()));
  if (drawing.width() > 0) {
    picture::PostScriptCanvas canvas(out);
    drawing.draw(canvas);
  }
  out += "showpage\n";
  return out;
}

std::string svgPage(const Page& page) {
  const picture::PictureDrawing drawing(page.picture);
  const int w = int(drawing.width()), h = int(drawing.height());
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  char size[128];
  std::snprintf(size, sizeof size, " width=\"%dpt\" height=\"%dpt\" viewBox=\"0 0 %d %d\"", int(w * pageScale),
                int(h * pageScale), w, h);
  out += size;
  out += " font-family=\"Helvetica, Arial, sans-serif\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  out += "<title>" + picture::xmlEscaped(page.picture.title.empty() ? "Velmora+" : page.picture.title) + "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  picture::SvgCanvas canvas(out, h);
  drawing.draw(canvas);
  out += "</svg>\n";
  return out;
}

// Reserves the first txtgraph_%.3d.ps that does not exist yet, so that no earlier picture is replaced;
// name holds the last name tried.
bool reserveNumbered(char (&name)[32]) {
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "txtgraph_%.3d.ps", i);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      if (verbosity >= 0) std::fprintf(stderr, " The postscript file is : %s\n", name);
      std::fflush(stderr);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Internal calls do not go through the exported names, which a host library could also define.
void finishCurrent() {
  if (!graphics_state::page) return;
  Page page = std::move(*graphics_state::page);
  graphics_state::page.reset();
  try {
    std::string content;
    try {
      content = page.svg ? svgPage(page) : postScriptPage(page);
    } catch (const std::exception&) {
      // A picture too large for memory (bad_alloc, or a text longer than a string can hold) leaves the
      // file empty.
      std::fprintf(stderr, " Not enough memory to draw the picture\n");
    }
    std::fwrite(content.data(), 1, content.size(), page.file->file());
    page.file->commit();
  } catch (...) {
    if (page.reserved) ::unlink(page.file->name().c_str());
    throw;
  }
}

}  // namespace

void startPicture(const char* name) {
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
  graphics_state::page = std::make_shared<Page>(
      Page{std::move(f), reserved, now, name && std::string_view(name).ends_with(svgEnding), {}});
}

void finishPicture() { finishCurrent(); }

// The exported names have no way to report a failed write but the error stream.
extern "C" {
void openPS(const char* name) {
  try {
    startPicture(name);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", e.ErrorMessage.Text());
  } catch (...) {
    std::fputs(" Not enough memory to draw the picture\n", stderr);
  }
}

void closePS() {
  try {
    finishPicture();
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", e.ErrorMessage.Text());
  } catch (...) {
    std::fputs(" Not enough memory to draw the picture\n", stderr);
  }
}
}

void drawOnPage(picture::Picture&& p) {
  if (!graphics_state::page) return;
  picture::Picture& page = graphics_state::page->picture;
  if (page.layers.empty()) {
    page = std::move(p);
    return;
  }
  if (page.title.empty()) page.title = std::move(p.title);
  page.low = std::fmin(page.low, p.low);  // a range not given is NaN
  page.high = std::fmax(page.high, p.high);
  for (picture::Layer& l : p.layers) page.layers.push_back(std::move(l));
}

std::string pictureFile(std::string name) {
  if (!name.ends_with(svgEnding)) name += ".ps";
  return name;
}

std::string pictureTitle(std::string name) {
  if (name.size() > svgEnding.size() && name.ends_with(svgEnding)) name.resize(name.size() - svgEnding.size());
  return name;
}
