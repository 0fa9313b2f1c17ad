// Every word the language knows from the start is documented in the user's manual: a new keyword,
// built-in function or predefined name without its documentation fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "session.h"

namespace {
void addWords(const std::string& code, std::set<std::string>& words) {
  std::size_t i = 0;
  while (i < code.size()) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (std::isalpha(c) || c == '_') {
      std::size_t j = i + 1;
      while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '_')) ++j;
      words.insert(code.substr(i, j - i));
      i = j;
    } else {
      ++i;
    }
  }
}

// The words of the manual's code blocks (``` fences) and code spans (`...` within a line).
std::set<std::string> documentedWords(const std::string& manual) {
  std::set<std::string> words;
  std::istringstream lines(manual);
  std::string line;
  bool inBlock = false;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      continue;
    }
    if (inBlock) {
      addWords(line, words);
      continue;
    }
    for (std::size_t open = line.find('`'); open != std::string::npos;) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      addWords(line.substr(open + 1, close - open - 1), words);
      open = line.find('`', close + 1);
    }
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
