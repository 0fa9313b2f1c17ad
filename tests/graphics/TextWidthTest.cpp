/*
 * Compares picture::textWidth at size 100 with the widths Ghostscript prints for the same strings,
 * a few samples and then each printable ASCII character. Results are matched by position, one
 * number per text.
 */
#include "graphics/TextWidth.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

// Ghostscript's Helvetica (its metric-compatible substitute) measures the same texts.
TEST(TextWidth, HelveticaAdvancesAsGhostscriptMeasuresThem) {
  std::vector<std::string> texts = {"0.25", "-1000", "Velmora", "u_{x}", "@W|i"};
  for (int c = 32; c <= 126; ++c) texts.push_back(std::string(1, char(c)));
  TempFolder folder;
  std::string program = "/Helvetica findfont 100 scalefont setfont\n";
  for (const std::string& t : texts) {
    program += '(';
    for (const char c : t) {
      // Unescaped, these characters would end, nest or alter the PostScript string.
      if (c == '(' || c == ')' || c == '\\') program += '\\';
      program += c;
    }
    program += ") stringwidth pop =\n";
  }
  folder.write("widths.ps", program);
  std::FILE* gs = ::popen(("gs -q -dSAFER -dBATCH -dNODISPLAY " + folder.file("widths.ps")).c_str(), "r");
  ASSERT_NE(gs, nullptr);
  std::vector<double> measured;
  for (double w; std::fscanf(gs, "%lf", &w) == 1;) measured.push_back(w);
  // popen starts a shell, so it succeeds even when gs is missing; only the exit status collected
  // here shows that.
  ASSERT_EQ(::pclose(gs), 0) << "Ghostscript (gs) must be on the PATH";
  ASSERT_EQ(measured.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_NEAR(picture::textWidth(texts[i], 100), measured[i], 0.05) << "'" << texts[i] << "'";
  EXPECT_DOUBLE_EQ(picture::textWidth("\xc3\xa9", 100), 2 * 101.5) << "a byte beyond ASCII: the widest letter";
}

}  // namespace
