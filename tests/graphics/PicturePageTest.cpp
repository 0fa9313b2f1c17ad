// The page a picture is written on: what it holds, the file formats, and the files that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../link/HostSession.h"
#include "Raster.h"
#include "TempFolder.h"
#include "graphics/TextWidth.h"

namespace {

// The sides run counter-clockwise from (0, 0): 1 is the bottom, 2 the right, 3 the top, 4 the
// left. The text ends with a semicolon, so a statement can be appended as it is, and it leaves
// both th and the borders a to d for that statement to use.
const char* const unitSquare =
    "border a(t=0,1){x=t;y=0;label=1;}; border b(t=0,1){x=1;y=t;label=2;}; border c(t=0,1){x=1-t;y=1;label=3;};"
    "border d(t=0,1){x=0;y=1-t;label=4;}; mesh th = buildmesh(a(8)+b(8)+c(8)+d(8));";

// The place and the anchor are those on the page: x and y are the operands of the show operator,
// and anchor is the operator itself (S, Sm or Se). The color is the whole last line that ended in
// C, not parsed further.
struct Text {
  std::string text;
  double x, y, size;
  std::string anchor;
  std::string color;
};

// What a PostScript page draws, in its units: every corner of a fill, every end of a line (with half its
// width) and every text (its box from Helvetica's advances).
struct Drawn {
  // The extremes start inside out, so the first add sets all four.
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  std::vector<Text> texts;
  // Counts calls of add: one for a line or a text, one per corner for a fill.
  int points = 0;
  void add(double x0, double y0, double x1, double y1) {
    xmin = std::min(xmin, x0);
    ymin = std::min(ymin, y0);
    xmax = std::max(xmax, x1);
    ymax = std::max(ymax, y1);
    ++points;
  }
};

// Reads the page line by line as a small interpreter. Lines ending in C, w and setfont only change
// the current colour, width and size, which then hold for the lines and texts after them, so the
// lines must be taken in page order.
Drawn drawnOn(const std::string& page) {
  Drawn d;
  // What precedes this operator is not parsed. A page without it makes substr throw, which fails
  // the test.
  std::istringstream in(page.substr(page.find(" 1 setlinejoin")));
  double width = 1, size = 0;
  std::string color;
  // Matched on the whole line and before the split words are looked at, since a text may itself
  // hold blanks or parentheses.
  const std::regex text(R"(^\((.*)\) (\S+) (\S+) (S|Sm|Se)$)");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    std::smatch m;
    if (w.empty()) continue;
    if (std::regex_match(line, m, text)) {
      const double x = std::stod(m[2]), y = std::stod(m[3]);
      const double advance = picture::textWidth(m[1].str(), size);
      // With an advance of 40 at x = 100, S covers 100 to 140, Sm 80 to 120 and Se 60 to 100.
      const double x0 = m[4] == "S" ? x : m[4] == "Sm" ? x - advance / 2 : x - advance;
      d.add(x0, y - picture::textDescent * size, x0 + advance, y + picture::textAscent * size);
      d.texts.push_back({m[1], x, y, size, m[4], color});
    } else if (w.back() == "C") {
      color = line;
    } else if (w.back() == "w") {
      width = std::stod(w[0]);
    } else if (w.size() == 5 && w[4] == "setfont") {
      size = std::stod(w[2]);
    } else if (w.back() == "L") {
      // Half the width is added on both axes whatever the line's direction: width 4 from (10, 20)
      // to (50, 20) gives 8 to 52 by 18 to 22.
      const double h = width / 2, x0 = std::stod(w[0]), y0 = std::stod(w[1]), x1 = std::stod(w[2]), y1 = std::stod(w[3]);
      d.add(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h);
    } else if (w.back() == "f") {
      // Corners come as triples of x, y and an operator, which is skipped. The bound leaves out
      // the closing f: with three corners there are 10 words, and i takes 0, 3 and 6.
      for (std::size_t i = 0; i + 2 < w.size(); i += 3) d.add(std::stod(w[i]), std::stod(w[i + 1]), std::stod(w[i]), std::stod(w[i + 1]));
    }
  }
  return d;
}

class PicturePage : public HostSession {
protected:
  // GoogleTest builds a new fixture for each test, so a test that lists the folder sees no other
  // test's files.
  TempFolder folder;
};

TEST_F(PicturePage, TheBoundingBoxHoldsEverythingDrawn) {
  const struct {
    const char* program;
    const char* file;
  } cases[] = {
      {"mesh m = buildmesh(\"m\", a(8)+b(8)+c(8)+d(8));", "m.ps"},
      {"plot(\"u\", x*y*0.0943);", "u.ps"},
      {"plotp0(\"u\", -1000*x);", "u.ps"},
      {"plot3d(\"u\", th, x*y);", "u.ps"},
      {"plot(\"u.eps\", 1e-7*y);", "u.eps"},
      {"plot(\"a title that is much wider than the picture under it, with its scale\", x);",
       "a title that is much wider than the picture under it, with its scale.ps"},
      {"border e(t=0,10){x=t;y=0;}; border f(t=0,0.1){x=10;y=t;}; border g(t=0,10){x=10-t;y=0.1;};"
       "border h(t=0,0.1){x=0;y=0.1-t;}; mesh thin = buildmesh(\"thin\", e(100)+f(1)+g(100)+h(1));",
       "thin.ps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // Every case declares a to d and th again, so each needs its own session.
    delete_scilabana_(nullptr);
    ASSERT_EQ(run(std::string(unitSquare) + c.program), 0) << lastMessage;
    const std::string page = folder.read(c.file);
    const std::vector<int> box = boundingBox(folder.file(c.file));
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    const Drawn d = drawnOn(page);
    // With nothing parsed, the untouched extremes would pass the four checks that come next.
    ASSERT_GT(d.points, 50);
    // The box is in points, the page in its half-point units.
    EXPECT_GE(d.xmin, 0);
    EXPECT_GE(d.ymin, 0);
    EXPECT_LE(d.xmax, 2 * box[2]);
    EXPECT_LE(d.ymax, 2 * box[3]);
    // And no more than a margin around it.
    EXPECT_LT(d.xmin, 40);
    EXPECT_LT(d.ymin, 40);
    // For a box 300 points wide, something must reach beyond 560 of its 600 units.
    EXPECT_GT(d.xmax, 2 * box[2] - 40);
    EXPECT_GT(d.ymax, 2 * box[3] - 40);
  }
}

TEST_F(PicturePage, EveryLabelledBorderHasItsLabelApartFromTheOthers) {
  // Labels 1 and 6 are on sides of 0.04 and 0.02 near the corner (0, 0), 5 on a side of 0.03 near (1, 1).
  ASSERT_EQ(run("border a(t=0,0.04){x=t;y=0;label=1;}; border e(t=0.04,1){x=t;y=0;label=2;};"
                "border b(t=0,0.97){x=1;y=t;label=3;}; border f(t=0.97,1){x=1;y=t;label=5;};"
                "border c(t=0,1){x=1-t;y=1;label=4;}; border d(t=0,0.98){x=0;y=1-t;label=7;};"
                "border g(t=0.98,1){x=0;y=1-t;label=6;};"
                "mesh th = buildmesh(\"m\", a(2)+e(24)+b(24)+f(1)+c(25)+d(24)+g(1));"),
            0)
      << lastMessage;
  const Drawn d = drawnOn(folder.read("m.ps"));
  // Labels are told from the title and the marks by their size of 24 alone; another text of that
  // size would be counted as a label.
  std::vector<Text> labels;
  for (const Text& t : d.texts)
    if (t.size == 24) labels.push_back(t);
  // The set shows that no label is missing, and comparing its size with the list's shows that none
  // is repeated.
  std::set<std::string> shown;
  for (const Text& t : labels) shown.insert(t.text);
  EXPECT_EQ(shown, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(labels.size(), shown.size()) << "each label once";
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      // Being apart along one axis is enough, so labels side by side may share a height.
      const Text &a = labels[i], &b = labels[j];
      // One-digit labels 24 high and 13.3 wide do not overlap.
      EXPECT_TRUE(std::fabs(a.x - b.x) > 13.3 || std::fabs(a.y - b.y) > 23) << a.text << " and " << b.text;
    }
}

TEST_F(PicturePage, AnEpsNameWritesEncapsulatedPostScriptThatCropsToTheDrawing) {
  // The same function is plotted twice, so the two pages may differ only in what the format
  // requires.
  ASSERT_EQ(run(std::string(unitSquare) + "plot(\"u.eps\", x); plot(\"u\", x);"), 0) << lastMessage;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"u.eps", "u.ps"}));
  std::string eps = folder.read("u.eps"), ps = folder.read("u.ps");
  ASSERT_EQ(eps.substr(0, eps.find('\n')), "%!PS-Adobe-3.0 EPSF-3.0");
  ASSERT_EQ(ps.substr(0, ps.find('\n')), "%!");
  // The same page after the first line and the creation date, and the same title.
  const auto body = [](const std::string& page) {
    // Cuts out the first line and the date line, as the two files may be written at different
    // seconds: "%!", "A", the date and "B" on four lines leave "A", an empty line and "B".
    const std::size_t date = page.find("%%CreationDate:");
    return page.substr(page.find('\n'), date - page.find('\n')) + page.substr(page.find('\n', date));
  };
  EXPECT_EQ(body(eps), body(ps));
  const std::vector<int> box = boundingBox(folder.file("u.eps"));
  ASSERT_EQ(box.size(), 4u);
  ASSERT_GT(box[2], 100);

  // Ghostscript at 72 dots per inch: one pixel per point of the box.
  ASSERT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dEPSCrop -sOutputFile=" +
                         folder.file("u.ppm") + " " + folder.file("u.eps"))
                            .c_str()),
            0);
  // Only the header of the image is read, skipping comment lines between the magic and the size.
  std::ifstream image(folder.file("u.ppm"), std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  image >> magic;
  while (image >> std::ws && image.peek() == '#') image.ignore(1 << 20, '\n');
  image >> width >> height;
  EXPECT_EQ(magic, "P6");
  // The box's right and top edges equal the image's size only because its lower left corner is at
  // 0 0.
  EXPECT_EQ(width, box[2]);
  EXPECT_EQ(height, box[3]);

  ASSERT_EQ(std::system(("ps2pdf -dEPSCrop " + folder.file("u.eps") + " " + folder.file("u.pdf")).c_str()), 0);
  const std::string pdf = folder.read("u.pdf");
  // Searched for in the raw bytes of the PDF, so this relies on ps2pdf leaving the page dictionary
  // uncompressed and writing whole numbers without decimals.
  const std::string media = "/MediaBox [0 0 " + std::to_string(box[2]) + " " + std::to_string(box[3]) + "]";
  EXPECT_NE(pdf.find(media), std::string::npos) << media;
}

TEST_F(PicturePage, APictureIntoAMissingFolderIsAnExecutionError) {
  const struct {
    const char* statement;
    const char* file;
  } cases[] = {
      {"plot(\"nofolder/u\", x);", "nofolder/u.ps"},
      {"plotp0(\"nofolder/u.svg\", x);", "nofolder/u.svg"},
      {"plot3d(\"nofolder/u.eps\", th, x);", "nofolder/u.eps"},
      {"mesh m = buildmesh(\"nofolder/m\", a(8)+b(8)+c(8)+d(8));", "nofolder/m.ps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    delete_scilabana_(nullptr);
    // The run must end with 2, where a successful one gives 0.
    ASSERT_EQ(run(std::string(unitSquare) + c.statement), 2) << lastMessage;
    // The message has to give the name with its extension, so "nofolder/u" is reported as
    // nofolder/u.ps.
    EXPECT_NE(lastMessage.find(std::string("cannot open the file ") + c.file), std::string::npos) << lastMessage;
  }
  // Checked once after the loop: none of the cases may leave anything behind.
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
