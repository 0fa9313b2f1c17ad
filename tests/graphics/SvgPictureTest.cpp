#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../link/HostSession.h"
#include "TempFolder.h"
#include "XmlElements.h"
#include "fem/Grid.h"
#include "graphics/ColorScale.h"
#include "graphics/SvgCanvas.h"

namespace {

class SvgPicture : public HostSession {
protected:
  XmlElements document(const std::string& name) {
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(name + ".ps")) << "an SVG name is taken as it is";
    XmlElements x = readXml(folder.read(name));
    EXPECT_EQ(x.error, "") << name;
    // A document without error has a root, so names is not empty here and front is valid.
    if (x.error.empty()) {
      EXPECT_EQ(x.names.front(), "svg");
    }
    return x;
  }
  const Grid& grid() { return *static_cast<Grid*>(analyser().table.enregistre("th")->object); }
  TempFolder folder;
};

int withAttribute(const XmlElements& x, const std::string& element, const std::string& attr, const std::string& value) {
  int n = 0;
  for (std::size_t i = 0; i < x.names.size(); ++i) {
    const auto a = x.attributes[i].find(attr);
    // The end test comes before a->second is read, since an element may lack the attribute.
    n += x.names[i] == element && a != x.attributes[i].end() && a->second == value;
  }
  return n;
}

// Every side once in grey, the boundary once more, thick: on a disc, V − E + T = 1 gives the count E of
// sides, and 3T = 2E − B the count B of boundary sides.
TEST_F(SvgPicture, MeshDrawsEverySideAndTheBoundaryThick) {
  ASSERT_EQ(run("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(\"m.svg\", a(24));"), 0) << lastMessage;
  const XmlElements x = document("m.svg");
  const int V = grid().nv, T = grid().nt, E = V + T - 1, B = 2 * E - 3 * T;
  int boundaryVertices = 0;
  for (int i = 0; i < V; ++i) boundaryVertices += grid().v[i].where != 0;
  EXPECT_EQ(B, boundaryVertices);
  EXPECT_EQ(x.count.count("polygon"), 0u);
  EXPECT_EQ(withAttribute(x, "line", "stroke-width", "1"), E);
  EXPECT_EQ(withAttribute(x, "line", "stroke-width", "4"), B);
  EXPECT_EQ(x.count.at("title"), 1);
}

TEST_F(SvgPicture, FilledTrianglesAndTheScale) {
  ASSERT_EQ(run("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(24)); plotp0(\"p.svg\", x);"), 0)
      << lastMessage;
  const XmlElements x = document("p.svg");
  // One polygon for each triangle and one for each band of the colour scale.
  EXPECT_EQ(x.count.at("polygon"), grid().nt + picture::ColorScale::bands);

  ASSERT_EQ(run("plot(\"u.svg\", x);"), 0) << lastMessage;
  const XmlElements u = document("u.svg");
  // Each triangle gives at least one piece; the bands of x over the disc are all there.
  EXPECT_GE(u.count.at("polygon"), grid().nt + picture::ColorScale::bands);
  // Triangle pieces and scale share one set of colours, so there are as many different fills as
  // bands.
  std::set<std::string> fills;
  for (std::size_t i = 0; i < u.names.size(); ++i)
    if (u.names[i] == "polygon") fills.insert(u.attributes[i].at("fill"));
  EXPECT_EQ(fills.size(), std::size_t(picture::ColorScale::bands));
}

TEST_F(SvgPicture, AnyTitleKeepsTheDocumentWellFormed) {
  ASSERT_EQ(run("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(12));"
                "plot(\"a<b&c>d\" ~ 2 ~ \".svg\", x*y);"),
            0)
      << lastMessage;
  // The markup characters are part of the file name; readXml reports an error if a bare < or &
  // reaches the text.
  document("a<b&c>d2.svg");
}

// The texts of a document in order, and whether every coordinate lies in its view box.
std::vector<std::string> textsOf(const std::string& d) {
  std::vector<std::string> texts;
  const std::regex text("<text[^>]*>([^<]*)</text>");
  for (auto i = std::sregex_iterator(d.begin(), d.end(), text); i != std::sregex_iterator(); ++i)
    texts.push_back((*i)[1]);
  return texts;
}

TEST_F(SvgPicture, AxesScaleAndLabelsAsOnThePostScriptPageAndInsideTheViewBox) {
  ASSERT_EQ(run("border a(t=0,1){x=t;y=0;label=1;}; border b(t=0,1){x=1;y=t;label=2;};"
                "border c(t=0,1){x=1-t;y=1;label=3;}; border d(t=0,1){x=0;y=1-t;label=4;};"
                "mesh th = buildmesh(a(8)+b(8)+c(8)+d(8)); plot(\"u.svg\", 2*x - 1); plot(\"u\", 2*x - 1);"),
            0)
      << lastMessage;
  const std::string svg = folder.read("u.svg"), ps = folder.read("u.ps");
  std::vector<std::string> shown;
  const std::regex psText("\n\\(([^)]*)\\) ");
  for (auto i = std::sregex_iterator(ps.begin(), ps.end(), psText); i != std::sregex_iterator(); ++i)
    shown.push_back((*i)[1]);
  ASSERT_GT(shown.size(), 20u) << "labels, marks of both axes and of the scale, title";
  EXPECT_EQ(textsOf(svg), shown);

  std::smatch box;
  ASSERT_TRUE(std::regex_search(svg, box, std::regex("viewBox=\"0 0 (\\d+) (\\d+)\"")));
  const double width = std::stod(box[1]), height = std::stod(box[2]);
  const std::regex coordinate("\\b(x|y|x1|y1|x2|y2)=\"([-0-9.]+)\"");
  int outside = 0, seen = 0;
  for (auto i = std::sregex_iterator(svg.begin(), svg.end(), coordinate); i != std::sregex_iterator(); ++i, ++seen) {
    const double v = std::stod((*i)[2]);
    outside += v < 0 || v > ((*i)[1].str()[0] == 'x' ? width : height);
  }
  EXPECT_GT(seen, 100);
  EXPECT_EQ(outside, 0);
}

// The y axis's marks: the texts anchored at their end, left of the axis.
std::vector<double> yMarks(const std::string& svg) {
  std::vector<double> marks;
  const std::regex mark("text-anchor=\"end\"[^>]*>([-0-9.e]+)</text>");
  for (auto i = std::sregex_iterator(svg.begin(), svg.end(), mark); i != std::sregex_iterator(); ++i)
    marks.push_back(std::stod((*i)[1]));
  return marks;
}

// The x step of an ellipse of semi-axes 2 and 1 is 1; with 59 sides no vertex reaches y = ±1, so that
// step marks only y = 0, which shows no scale: the y axis then takes its own finer step. A strip 0.3
// high has no room for two marks and keeps one.
TEST_F(SvgPicture, TheShorterAxisShowsItsScaleWhereItHasRoom) {
  ASSERT_EQ(run("border e(t=0,2*pi){x=2*cos(t);y=sin(t);}; mesh th = buildmesh(\"e.svg\", e(60));"
                "border s1(t=0,10){x=t;y=0;}; border s2(t=0,0.3){x=10;y=t;};"
                "border s3(t=0,10){x=10-t;y=0.3;}; border s4(t=0,0.3){x=0;y=0.3-t;};"
                "mesh st = buildmesh(\"s.svg\", s1(60)+s2(3)+s3(60)+s4(3));"),
            0)
      << lastMessage;
  const std::vector<double> ellipse = yMarks(folder.read("e.svg"));
  ASSERT_GE(ellipse.size(), 2u);
  const double step = std::fabs(ellipse[1] - ellipse[0]);
  EXPECT_LT(step, 1);
  for (double m : ellipse) {
    EXPECT_LT(std::fabs(m), std::sin(2 * M_PI * 15 / 59) + 1e-9) << m;
    EXPECT_NEAR(std::remainder(m, step), 0, 1e-9) << m;
  }
  EXPECT_EQ(yMarks(folder.read("s.svg")).size(), 1u);
}

TEST(XmlEscaped, MarkupCharactersBecomeReferencesAndOnlyUtf8Stays) {
  // A lone byte \xe9 and a sequence cut off after \xc3 each become one question mark; the control
  // bytes \x01 and \x1f vanish, while the tab stays.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {{"plain", "plain"},
               {"a<b&c>\"d\"", "a&lt;b&amp;c&gt;&quot;d&quot;"},
               {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
               {"caf\xe9", "caf?"},
               {"\xc3", "?"},
               {"a\x01\x1f\tb", "a\tb"}};
  for (const auto& c : cases) EXPECT_EQ(picture::xmlEscaped(c.text), c.escaped) << c.text;
}

}  // namespace
