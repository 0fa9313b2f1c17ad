/*
 * Writes pages with openPS, drawOnPage and closePS, then checks undrawn ones character by
 * character and drawn ones as rendered pixels. The three calls share one current file: openPS
 * finishes any earlier one before starting its own, and closePS ends the page with showpage. With
 * no current file, drawing and closing do nothing.
 */
#include "graphics/PostScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Raster.h"
#include "TempFolder.h"
#include "graphics/Picture.h"

namespace {

// The expected text is split around the creation date, the one part that changes from run to run.
const char* const prologueBeforeDate = "%!\n%%Creator: velmora_engine\n%%Title: Velmora+\n%%CreationDate: ";
const char* const prologueAfterDate =
    "%%Pages: 1\n"
    "%%BoundingBox:       0 0 0 0\n"
    "%%EndComments\n"
    " /L {newpath moveto lineto stroke} def\n"
    " /C {setrgbcolor} def\n"
    " /rec {newpath 4 copy 8 1 roll moveto 3 -1 roll lineto 4 2 roll exch lineto lineto closepath} def\n"
    " 0.500000 0.500000  scale \n"
    " 0 0 0 0 rec clip\n"
    " /Helvetica findfont 16 scalefont setfont\n"
    " /S {moveto show} def\n";

// "Wed Jun  3 21:49:08 1993" and a line feed: the parsed fields, printed again, give the same text.
bool isCalendarText(const std::string& date) {
  // Each name fills four characters, so a real one is found at a multiple of 4 ("Tue " at 8). A
  // failed find gives npos, which leaves 3 modulo 4 and is refused too.
  const std::string days = "Sun Mon Tue Wed Thu Fri Sat ", months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
  char day[4], month[4];
  int d, h, m, s, y;
  if (std::sscanf(date.c_str(), "%3s %3s %d %d:%d:%d %d", day, month, &d, &h, &m, &s, &y) != 7) return false;
  char again[64];
  // sscanf skips any run of blanks, so only printing the fields again checks the padding: day 3
  // must appear as two blanks and a 3.
  std::snprintf(again, sizeof again, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, d, h, m, s, y);
  return again == date && days.find(std::string(day) + " ") % 4 == 0 && months.find(std::string(month) + " ") % 4 == 0 &&
         d >= 1 && d <= 31 && h < 24 && m < 60 && s <= 60;
}

// A finished picture: the prologue, a 24-character local date, and "showpage".
void expectPicture(const std::string& content) {
  const std::string head = prologueBeforeDate;
  // Stops here on a mismatch, since the offsets below count from the end of this head.
  ASSERT_EQ(content.substr(0, head.size()), head);
  const std::string date = content.substr(head.size(), 25);
  EXPECT_TRUE(isCalendarText(date)) << date;
  EXPECT_EQ(content.substr(head.size() + 25), std::string(prologueAfterDate) + "showpage\n");
  // Three line feeds before the date, one ending it, ten in the rest of the prologue and one after
  // showpage.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 15);
}

TEST(PostScript, NamedPictureIsPrologueAndShowpage) {
  TempFolder dir;
  const std::string name = dir.file("mesh.ps");
  openPS(name.c_str());
  EXPECT_EQ(dir.read("mesh.ps").find("showpage"), std::string::npos) << "showpage comes only when closing";
  closePS();
  expectPicture(dir.read("mesh.ps"));
  closePS();  // nothing current: the file stays as it is
  expectPicture(dir.read("mesh.ps"));
}

TEST(PostScript, OpeningAnotherFinishesTheCurrent) {
  TempFolder dir;
  openPS(dir.file("first.ps").c_str());
  openPS(dir.file("second.ps").c_str());
  // Read before closePS, so the ending of the first file can only come from the second openPS.
  expectPicture(dir.read("first.ps"));
  closePS();
  expectPicture(dir.read("second.ps"));
}

TEST(PostScript, UnnamedPicturesTakeTheNextFreeNumber) {
  // The file below is created by a relative name and read back through dir, so the test needs
  // TempFolder to be the working directory.
  TempFolder dir;
  { std::ofstream("txtgraph_001.ps") << "kept"; }
  std::string announced;
  for (int i = 0; i < 3; ++i) {
    testing::internal::CaptureStderr();
    openPS(nullptr);
    announced += testing::internal::GetCapturedStderr();
    closePS();
  }
  // Numbers start at 000 and 001 is taken, so the three pictures get 000, 002 and 003.
  EXPECT_EQ(announced, " The postscript file is : txtgraph_000.ps\n"
                       " The postscript file is : txtgraph_002.ps\n"
                       " The postscript file is : txtgraph_003.ps\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"txtgraph_000.ps", "txtgraph_001.ps", "txtgraph_002.ps",
                                                   "txtgraph_003.ps"}));
  EXPECT_EQ(dir.read("txtgraph_001.ps"), "kept");
  expectPicture(dir.read("txtgraph_003.ps"));
}

TEST(PostScript, UncreatableFileIsReportedAndNothingIsCurrent) {
  TempFolder dir;
  const std::string name = dir.file("missing/picture.ps");
  testing::internal::CaptureStderr();
  openPS(name.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Err openning postscript file " + name + "\n");
  closePS();
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace

namespace {

// The unit square moved by dx, as two triangles and its four sides.
picture::Layer square(double dx) {
  picture::Layer l;
  l.mesh.x = {dx, dx + 1, dx + 1, dx};
  l.mesh.y = {0, 0, 1, 1};
  // Three corner indices per triangle, both counter-clockwise and sharing the diagonal 0-2. The
  // boundary takes two indices per side, with one label for each side.
  l.mesh.triangles = {0, 1, 2, 0, 2, 3};
  l.mesh.boundary = {0, 1, 1, 2, 2, 3, 3, 0};
  l.mesh.boundaryLabels = {1, 1, 1, 1};
  return l;
}

TEST(PostScript, PicturesDrawnOnOnePageShareItsAxes) {
  TempFolder dir;
  picture::Picture first, second;
  first.layers.push_back(square(0));
  second.layers.push_back(square(3));
  drawOnPage(std::move(first));  // no file is current: nothing happens
  // The move above may have emptied the layers, so they are filled again before the picture is
  // reused.
  first.layers.assign(1, square(0));
  openPS(dir.file("two.ps").c_str());
  drawOnPage(std::move(first));
  drawOnPage(std::move(second));
  closePS();
  const Raster r = render(dir.file("two.ps"));
  const std::vector<Box> parts = blackParts(r);
  // A failed render gives an empty raster and no parts, so this must stop the test before parts[1]
  // is read.
  ASSERT_GE(parts.size(), 2u);
  // blackParts sorts by pixel count, which does not tell two equal outlines apart, so left and
  // right are decided by x0.
  const Box& a = parts[0].x0 < parts[1].x0 ? parts[0] : parts[1];
  const Box& b = parts[0].x0 < parts[1].x0 ? parts[1] : parts[0];
  // Two equal squares, the second three of their sides to the right of the first.
  EXPECT_NEAR(a.width(), a.height(), 1);
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.y0, b.y0);
  // The outline's box is wider than the side by the line's thickness, two pixels.
  EXPECT_NEAR(double(b.x0 - a.x0) / (a.width() - 2), 3, 0.05);
}

}  // namespace
