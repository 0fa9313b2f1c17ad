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
#include "core/Processes.h"
#include "core/clerror.h"
#include "graphics/GraphicsContext.h"
#include "graphics/Picture.h"
#include "graphics/PictureDrawing.h"
#include "graphics/PostScriptCanvas.h"
#include "graphics/SvgCanvas.h"
#include "core/verbosity.h"

// The page being written; a numbered one holds a name reserved at its start.
struct PicturePage {
  enum class Format { postScript, encapsulated, svg };
  std::unique_ptr<AtomicFile> file;
  bool reserved = false;
  std::time_t created = 0;
  Format format = Format::postScript;
  picture::Picture picture;
};

namespace {

using Page = PicturePage;

// The page is drawn at half the size of its units.
constexpr double pageScale = 0.5;

constexpr std::string_view svgEnding = ".svg", epsEnding = ".eps";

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

// The prologue for a page of width × height units; Encapsulated PostScript says so on its first line.
void appendPrologue(std::string& out, std::time_t created, int width, int height, bool encapsulated) {
  char date[32], line[128];
  calendarText(created, date);
  out += encapsulated ? "%!PS-Adobe-3.0 EPSF-3.0" : "%!";
  out += "\n%%Creator: velmora_engine\n%%Title: Velmora+\n%%CreationDate: ";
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
  appendPrologue(out, page.created, int(drawing.width()), int(drawing.height()),
                 page.format == Page::Format::encapsulated);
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

// The number of the first txtgraph_%.3d.ps that does not exist yet, now reserved; -1 - the last
// number tried when none could be.
int reserveNumber(char (&name)[32]) {
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "txtgraph_%.3d.ps", i);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return i;
    }
    if (errno != EEXIST) return -1 - i;
  }
  return -1000;
}

// Reserves the first txtgraph_%.3d.ps that does not exist yet, so that no earlier picture is replaced;
// name holds the last name tried. The process that writes the files chooses it for all.
bool reserveNumbered(char (&name)[32]) {
  const int number = engine::fromFirstProcess(engine::writesFiles() ? reserveNumber(name) : 0);
  std::snprintf(name, sizeof name, "txtgraph_%.3d.ps", number < 0 ? -1 - number : number);
  if (number < 0) return false;
  if (verbosity >= 0) std::fprintf(stderr, " The postscript file is : %s\n", name);
  std::fflush(stderr);
  return true;
}

// Gives a reserved name back.
void release(const char* name) {
  if (engine::writesFiles()) ::unlink(name);
}

// Drops the current page; a name reserved for it is given back.
void dropCurrent() noexcept {
  if (!graphics_state::page) return;
  if (graphics_state::page->reserved) release(graphics_state::page->file->name().c_str());
  graphics_state::page.reset();
}

// Internal calls do not go through the exported names, which a host library could also define.
void finishCurrent() {
  if (!graphics_state::page) return;
  Page& page = *graphics_state::page;
  std::string content;
  try {
    content = page.format == Page::Format::svg ? svgPage(page) : postScriptPage(page);
  } catch (const std::exception&) {
    // A picture too large for memory (bad_alloc, or a text longer than a string can hold): the old file
    // stays as it was.
    const std::string name = page.file->name();
    dropCurrent();
    throw ErrorMemory(Chaine("not enough memory to draw the picture ") + Chaine(name.c_str()));
  }
  try {
    if (std::fwrite(content.data(), 1, content.size(), page.file->file()) != content.size()) page.file->fail();
    page.file->commit();
  } catch (...) {
    dropCurrent();
    throw;
  }
  graphics_state::page.reset();
}

// Finishes or drops the current page and makes one for name, or for a free numbered name; false with
// none current, tried then holding the name that could not be created.
bool beginPage(const char* name, std::string& tried, bool finishPrevious) {
  if (finishPrevious)
    finishCurrent();
  else
    dropCurrent();
  const std::time_t now = std::time(nullptr);
  char numbered[32];
  const bool reserved = !name;
  auto f = reserved && !reserveNumbered(numbered)
               ? nullptr
               : std::make_unique<AtomicFile>(name ? name : numbered, AtomicFile::Mode::replace, std::nothrow);
  if (!f || !f->isOpen()) {
    if (f && reserved) release(numbered);
    tried = name ? name : numbered;
    return false;
  }
  const std::string_view n(name ? name : "");
  const Page::Format format = n.ends_with(svgEnding)   ? Page::Format::svg
                              : n.ends_with(epsEnding) ? Page::Format::encapsulated
                                                       : Page::Format::postScript;
  graphics_state::page = std::make_shared<Page>(Page{std::move(f), reserved, now, format, {}});
  return true;
}

}  // namespace

void startPicture(const char* name) {
  std::string tried;
  // Each statement finishes its own page: one still current was left by a statement that failed.
  if (!beginPage(name, tried, false)) throw ErrorExec(Chaine("cannot open the file ") + Chaine(tried.c_str()));
}

void finishPicture() { finishCurrent(); }

void abandonPicture() noexcept { dropCurrent(); }

// The exported names have no way to report a failed write but the error stream.
extern "C" {
void openPS(const char* name) {
  try {
    std::string tried;
    if (!beginPage(name, tried, true)) {
      std::fprintf(stderr, " Err openning postscript file %s\n", tried.c_str());
      std::fflush(stderr);
    }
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
  if (!name.ends_with(svgEnding) && !name.ends_with(epsEnding)) name += ".ps";
  return name;
}

std::string pictureTitle(std::string name) {
  for (const std::string_view ending : {svgEnding, epsEnding})
    if (name.size() > ending.size() && name.ends_with(ending)) name.resize(name.size() - ending.size());
  return name;
}
