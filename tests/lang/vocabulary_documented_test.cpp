// Every word the language knows from the start is documented in the user's manual: a new keyword,
// built-in function or predefined name without its documentation fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "session.h"

namespace {
// The words of the manual's code spans and code blocks.
std::set<std::string> documentedWords(const std::string& manual) {
  std::set<std::string> words;
  static const std::regex code("```[^\\n]*\\n([\\s\\S]*?)```|`([^`\\n]+)`");
  static const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
  for (std::sregex_iterator c(manual.begin(), manual.end(), code), end; c != end; ++c) {
    const std::string span = (*c)[1].matched ? (*c)[1].str() : (*c)[2].str();
    for (std::sregex_iterator w(span.begin(), span.end(), word); w != end; ++w) words.insert(w->str());
  }
  return words;
}
}  // namespace

TEST(Vocabulary, EveryPredefinedWordIsInTheManual) {
  std::ifstream in(VELMORA_TEST_DATA "/../docs/language.md");
  ASSERT_TRUE(in) << "docs/language.md is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::set<std::string> documented = documentedWords(text.str());

  Session session;
  const IdenTable& table = session.analyser().table;
  ASSERT_GT(table.count(), 40);
  std::string missing;
  for (int i = 0; i < table.count(); ++i) {
    const std::string& name = table.at(i).name;
    if (!documented.count(name)) missing += " " + name;
  }
  EXPECT_EQ(missing, "") << "words of the language that no code of docs/language.md shows";
}
