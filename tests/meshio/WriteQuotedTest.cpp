/*
 * Checks that writeQuoted encloses text in double quotes and doubles those inside, and that
 * readWord of MeshInput recovers the original text from a file.
 */
#include "meshio/WriteQuoted.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TempFolder.h"
#include "meshio/MeshInput.h"

namespace {

TEST(WriteQuoted, DoublesQuotesAndKeepsOneLine) {
  // Console output depends on length: 69 characters print nothing, 70 print one marker line and
  // 150 print two, while the written text stays unbroken.
  const struct {
    std::string text;
    std::string written;
    std::string console;
  } cases[] = {
      {"", "\"\"", ""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", ""},
      {std::string(69, 'a'), "\"" + std::string(69, 'a') + "\"", ""},
      {std::string(70, 'a'), "\"" + std::string(70, 'a') + "\"", " //\n"},
      {std::string(150, 'a'), "\"" + std::string(150, 'a') + "\"", " //\n //\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    testing::internal::CaptureStdout();
    writeQuoted(out, c.text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.text.size();
    EXPECT_EQ(out.str(), c.written);
  }
}

TEST(WriteQuoted, ReadWordReadsItBack) {
  // With its quotes doubled and two enclosing ones, the last text takes 2002 characters in the
  // file.
  const std::string texts[] = {"", "B=a.msh, G=g; 3, Date: 24/01/02 10:00 05s", "'\"\"'", "tab\tand\nline",
                               std::string(1000, '"')};
  TempFolder dir;
  {
    std::ofstream out(dir.file("q.mesh"), std::ios::binary);
    testing::internal::CaptureStdout();
    for (const std::string& t : texts) writeQuoted(out, t.c_str()) << '\n';
    testing::internal::GetCapturedStdout();
  }
  // The stream's scope has ended, so everything is flushed to the file before it is read.
  MeshInput in(dir.file("q.mesh").c_str());
  for (const std::string& t : texts) EXPECT_EQ(in.readWord(), t);
}

}  // namespace
