/*
 * Builds a line of text once, prints it to the console and, for append, adds the same line to a
 * file.
 */
#include "runtime/iprint.h"

#include <cstdio>
#include <string>

#include "core/AtomicFile.h"
#include "core/clerror.h"
#include "runtime/Digits.h"
#include "runtime/textpart.h"

void Iprint::execute() const {
  std::string line = buildText(items, "", significantDigits(digits));
  std::fputs(line.c_str(), stdout);
  if (append) {
    // The name is built only here because file is null for print.
    std::string name = buildText(file);
    AtomicFile f(name, AtomicFile::Mode::append, std::nothrow);
    if (!f.isOpen())
      throw ErrorExec(Chaine(f.refusal().empty() ? "Error in Iprint in opening output file" : f.refusal().c_str()));
    f.stream() << line << '\n';
    f.commit();
  }
  std::fputc('\n', stdout);
}
