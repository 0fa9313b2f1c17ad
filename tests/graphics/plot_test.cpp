/*
 * Runs plot, plotp0 and plot3d statements in a session with two meshes and looks at what they
 * leave behind: captured values, traces on the output, PostScript files and error messages.
 * engine::plotCapture is global and can outlive a test, so the test that expects no capture resets
 * it first. The last test calls pauseStep directly, without a session.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../link/HostSession.h"
#include "TempFolder.h"
#include "fem/Grid.h"
#include "runtime/plotcapture.h"
#include "runtime/plotpause.h"
#include "lang/iden.h"

namespace {

// Each test starts with mesh th, a P1 array u on it and a second mesh sq, so that one plot can
// switch meshes.
class Plot : public HostSession {
protected:
  void SetUp() override {
    HostSession::SetUp();
    disc(16);
    ASSERT_EQ(run("femp1 u = x*y + 1; mesh sq = buildmesh(a(8));"), 0) << lastMessage;
  }
  // run must still return 0: text on stderr is a notice here, not a failure of the program.
  std::string errorsOf(const std::string& text) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(text), 0) << lastMessage;
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(Plot, CapturesTheLastExpressionAtTheVerticesOfItsMesh) {
  // Of the two expressions only the last is kept, so the values below are those of u = x*y + 1.
  ASSERT_EQ(run("plot(th, x, u);"), 0) << lastMessage;
  ASSERT_NE(engine::plotCapture, nullptr);
  const Grid& g = *engine::plotCapture->grid();
  ASSERT_EQ(engine::plotCapture->values.size(), std::size_t(g.nv));
  for (int i = 0; i < g.nv; ++i) EXPECT_DOUBLE_EQ(engine::plotCapture->values[i], g.v[i].x * g.v[i].y + 1);

  // The next plot has to switch to sq to evaluate y, and must do so only for its own length.
  const Grid* current = analyser().activeMesh;
  ASSERT_EQ(run("plot(th, x, sq, y);"), 0);
  EXPECT_NE(engine::plotCapture->grid(), &g) << "y on sq";
  EXPECT_EQ(analyser().activeMesh, current) << "the active mesh comes back";
  const Grid& s = *engine::plotCapture->grid();
  for (int i = 0; i < s.nv; ++i) EXPECT_EQ(engine::plotCapture->values[i], s.v[i].y);
}

TEST_F(Plot, NothingToPlotCapturesNothing) {
  engine::plotCapture.reset();
  EXPECT_EQ(errorsOf("plot(th);"), " nothing to plot \n");
  EXPECT_EQ(engine::plotCapture, nullptr);
  EXPECT_EQ(errorsOf("plotp0(x); plot3d(th, u);"), "");
  EXPECT_EQ(engine::plotCapture, nullptr) << "only plot captures";
}

TEST_F(Plot, TracesFollowTheVerbosity) {
  struct Case {
    const char* text;
    int verbosity;
    bool traced;
    const char* trace;
  };
  // Cases on both sides of a threshold: plot tells the local extrema at 5 but not at 4, plotp0 the
  // minimum at 2 but not at 1.
  for (const Case& c : {Case{"plot(x);", 5, true, "    --  local extrema  "},
                        Case{"plot(x);", 4, false, "local extrema"},
                        Case{"plotp0(x);", 4, true, " nb traingle outside 0 over "},
                        Case{"plotp0(x);", 3, false, "local extrema"},
                        Case{"plotp0(x);", 2, true, "\t min="},
                        Case{"plotp0(x);", 1, false, "min="}}) {
    SCOPED_TRACE(std::string(c.text) + " verbosity " + std::to_string(c.verbosity));
    ASSERT_EQ(run("verbosity = " + std::to_string(c.verbosity) + "; " + c.text), 0) << lastMessage;
    EXPECT_EQ(out.find(c.trace) != std::string::npos, c.traced) << out;
  }
  ASSERT_EQ(run("verbosity = 5; plot(th, x);"), 0);
  const int nt = static_cast<Grid*>(analyser().table.enregistre("th")->object)->nt;
  // The window may have been set by another test of this process: only the count of triangles is fixed.
  EXPECT_NE(out.find(" over " + std::to_string(nt) + "\n"), std::string::npos) << out;
}

TEST_F(Plot, APictureNameWritesOnePostScriptPageWithTheDrawing) {
  TempFolder folder;
  // Neither name has an ending, so the files get .ps; ~ joins p and 1 to p1.
  ASSERT_EQ(run("plot(\"p\" ~ 1, u); plot3d(\"q\", th, u);"), 0) << lastMessage;
  for (const char* name : {"p1.ps", "q.ps"}) {
    std::ifstream f(name);
    ASSERT_TRUE(f) << name;
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    // Keeps the fixed indices 2, 5 and 11 below in range.
    ASSERT_GT(lines.size(), 15u) << name;
    EXPECT_EQ(lines.front(), "%!");
    EXPECT_EQ(lines[2], "%%Title: Velmora+");
    EXPECT_EQ(lines.back(), "showpage");
    int x0, y0, x1, y1;
    // In the format, %%%% matches the two percent signs that begin the line.
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4) << lines[5];
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    // With x1 = 300, the clip line checked below must hold 600.
    EXPECT_GT(x1, 100);
    EXPECT_GT(y1, 100);
    // The page is clipped to the bounding box, in the prologue's units of half a point.
    EXPECT_EQ(lines[11], " 0 " + std::to_string(2 * x1) + " 0 " + std::to_string(2 * y1) + " rec clip") << name;
  }
}

TEST_F(Plot, WithoutAMeshThePlotIsRefused) {
  // Leaves the session without a mesh, so a plot that names none has nothing to draw on.
  delete_scilabana_(nullptr);
  EXPECT_EQ(run("plot(x);"), 1);
  EXPECT_NE(lastMessage.find("Nothing to plot on: no mesh has been built"), std::string::npos);
  // A mesh statement compiled but not run leaves its name without grid.
  EXPECT_EQ(run("border b(t=0,1){x=t;y=t*t;}; if 0 then mesh m = buildmesh(b(8)); plot(m, x);"), 2);
  EXPECT_NE(lastMessage.find("Nothing to plot on: no mesh has been built"), std::string::npos) << lastMessage;
}

TEST(PauseStep, AnOddWaitReadsTheKeyboardWhichAnswersZero) {
  Iden wait("wait");
  wait.makeNumber(1);
  Grid g;
  PlotFrame frame;
  // Values of wait before and after the call: the odd 1 and 3 are overwritten by the answer 0,
  // while 2 and 0 stay as they are.
  for (const auto& [before, after] : std::vector<std::pair<double, double>>{{1, 0}, {3, 0}, {2, 2}, {0, 0}}) {
    wait.value[0] = before;
    EXPECT_FALSE(pauseStep(wait, frame, g));
    EXPECT_EQ(wait.value[0], after) << before;
  }
}

}  // namespace
