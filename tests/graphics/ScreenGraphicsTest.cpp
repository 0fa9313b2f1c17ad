/*
 * Checks the window and its tests for rectangles and points, the drawing calls that must leave no
 * trace, and helpers for memory, messages and arguments. The window is process-wide state that
 * cadre sets and getcadre reads back, so the case without one needs its own process. Side effects
 * are found by capturing stdout and stderr and by looking into a temporary folder.
 */
#include "graphics/ScreenGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "graphics/ConsoleHelpers.h"
#include "core/clerror.h"

namespace {

// Run in a fresh process of its own, where no window has been set yet.
TEST(ScreenGraphicsDeathTest, WithoutWindowEverythingIsInside) {
  // The threadsafe style starts the test binary again for the statement below, so a window set by
  // an earlier test is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(InRecScreen(2, 2, 3, 3) == 1 && InRecScreen(-1e30f, 5, 7, 1e30f) == 1 ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

TEST(ScreenGraphics, Window) {
  cadre(0, 1, 0, 1);
  float w[4];
  getcadre(&w[0], &w[1], &w[2], &w[3]);
  EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{0, 1, 0, 1}));
  // Corners may come in either order: 2, 2, -1, -1 covers the whole window and meets it, while 3,
  // 3, 2, 2 stays outside. Touching counts, as for 1, 1, 1.5, 1.5, which shares just the corner
  // (1, 1).
  const struct {
    float x0, y0, x1, y1;
    int meets;
  } rectangles[] = {
      {2, 2, 3, 3, 0},     {0.5f, 0.5f, 2, 2, 1}, {3, 3, 2, 2, 0}, {2, 2, -1, -1, 1}, {-1, 0.5f, -0.5f, 0.7f, 0},
      {1, 1, 1.5f, 1.5f, 1}, {0.2f, -3, 0.3f, -0.1f, 0},
  };
  for (const auto& r : rectangles)
    EXPECT_EQ(InRecScreen(r.x0, r.y0, r.x1, r.y1), r.meets) << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1;
  const struct {
    float x, y;
    int inside;
  } points[] = {{0, 0, 1}, {1, 1, 1}, {0.5f, 0.25f, 1}, {1.01f, 0.5f, 0}, {0.5f, -0.01f, 0}};
  for (const auto& p : points) EXPECT_EQ(InPtScreen(p.x, p.y), p.inside) << p.x << " " << p.y;
}

TEST(ScreenGraphics, DrawingEntryPointsDoNothing) {
  TempFolder dir;
  float polygon[6] = {0, 0, 1, 0, 0, 1};
  // Odd start values, so that a write by GetScreenSize would show.
  int width = -7, height = -7;
  float x = 3, y = 4;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  initgraphique();
  showgraphic();
  GetScreenSize(&width, &height);
  SetColorTable(16);
  cadreortho(0, 0, 1);
  cercle(0, 0, 1);
  couleur(2);
  coutmode(1);
  fillpoly(3, polygon);
  raffpoly(3, polygon);
  penthickness(2);
  plotstring("text");
  pointe(0.5f, 0.5f);
  rmoveto(0, 0);
  rlineto(1, 1);
  rattente(1);
  reffecran();
  // Must return; if it ended the process, none of the expectations below would run.
  myexit(3);
  closegraphique();
  EXPECT_EQ(Getxyc(&x, &y), '0');
  EXPECT_EQ(GetHeigthFont(), 1.0f);
  EXPECT_EQ(LaCouleur(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(width, -7);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(polygon[5], 1);
  EXPECT_TRUE(dir.names().empty());
}

TEST(ConsoleHelpers, Allocation) {
  auto* block = static_cast<unsigned char*>(safecalloc(100, 8));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 800; ++i) ASSERT_EQ(block[i], 0);
  void* p = block;
  safefree(&p);
  EXPECT_EQ(p, nullptr);
  // Freeing again is allowed because the first call has set the pointer to null.
  safefree(&p);

  testing::internal::CaptureStdout();
  // Count times size does not fit in size_t, so a plain multiplication would wrap round to a wrong
  // amount.
  EXPECT_EQ(safecalloc(std::numeric_limits<std::size_t>::max() / 2, 4), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Run out of Memory!\n");
}

TEST(ConsoleHelpers, MessagesAndErreur) {
  testing::internal::CaptureStdout();
  message("hello");
  // Stays empty if nothing is thrown, so the last comparison also proves the throw.
  std::string text;
  try {
    vl_erreur("Graphical stop. You enter ^c");
  } catch (const ErrorExec& e) {
    text = e.ErrorMessage.Text();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\nGraphical stop. You enter ^c\n");
  EXPECT_EQ(text, "Graphical stop. You enter ^c");
}

TEST(ConsoleHelpers, AbsoluteValue) {
  EXPECT_EQ(vl_fabsf(-2.5f), 2.5f);
  EXPECT_EQ(vl_fabsf(3.0f), 3.0f);
  // -0.0f compares equal to 0.0f, so the sign bit has to be checked instead.
  EXPECT_FALSE(std::signbit(vl_fabsf(-0.0f)));
  EXPECT_EQ(vl_fabsf(-std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(vl_fabsf(-std::numeric_limits<float>::quiet_NaN())));
}

TEST(ConsoleHelpers, ExecuteRunsNothing) {
  TempFolder dir;
  testing::internal::CaptureStderr();
  // A shell would leave ran and ran2 in the folder.
  EXPECT_EQ(execute("touch ran; echo ran > ran2"), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(dir.names().empty());
}

TEST(ConsoleHelpers, Getprog) {
  char name[32] = "unchanged";
  char prog[] = "velmora", file[] = "heat.vl";
  char* argv[] = {prog, file, nullptr};
  testing::internal::CaptureStdout();
  EXPECT_EQ(getprog(name, 2, argv), 2);
  EXPECT_STREQ(name, "heat.vl");
  // Without an argument after the program name, the old name must be cleared, not kept.
  EXPECT_EQ(getprog(name, 1, argv), 1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " file : heat.vl\n file : \n");
}

}  // namespace
