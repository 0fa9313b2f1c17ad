#pragma once
#include "runtime/instr.h"

class TextPart;
struct Iden;

// print(...) writes one line to the console; append(file, ...) also appends it to the file.
class Iprint : public Instr {
public:
  Iprint(const TextPart* items, const TextPart* file, int append, const Iden* digits)
      : items(items), file(file), append(append), digits(digits) {}
  void execute() const override;
  const TextPart* items;
  const TextPart* file;  // null for print
  int append;
  const Iden* digits;  // the predefined number digits
};
