#pragma once
#include <memory>
#include <string>
#include <vector>

class CVirt;
class CVirt2;
class FunctionDef;

// One word of the language: keyword, built-in, predefined or user name.
struct Iden {
  // Stored and compared as numbers; the order is fixed.
  enum Kind : int {
    motcle = 0,
    inconnu = 1,
    reel = 2,
    fonction = 3,
    fonction2 = 4,
    fonctionN = 5,
    ftableau = 6,
    maillage = 7,
    bord = 8,
    matrice = 9,
    ftableauP0 = 10,
    pint = 11,  // the trace level, core/verbosity.h
    pfloat = 12,
  };

  explicit Iden(std::string n) : name(std::move(n)) {}

  // Turns the name into a number with n fresh values (set to 0).
  void makeNumber(int n);
  // Gives a name used as a number the storage makeNumber would give, when it has none.
  double* numberStorage();

  // Checked views of the attached object.
  CVirt* function() const;
  CVirt2* function2() const;
  FunctionDef* functionDef() const { return static_cast<FunctionDef*>(object); }
  double* boundFloat() const { return static_cast<double*>(object); }

  std::string name;
  int type = inconnu;
  std::unique_ptr<double[]> value;  // a number's storage, null for names that hold none
  void* object = nullptr;          // the attached object; owned by the Analyser's pool
  int token = 0;                   // for keywords
};

// All identifiers, sorted by name in unsigned byte order. Owns its records.
class IdenTable {
public:
  // The record of name, inserted as a new inconnu at its sorted place when absent.
  Iden* enregistre(const std::string& name);
  // The record of name, or null: looking changes nothing.
  const Iden* find(const std::string& name) const;

  int count() const { return static_cast<int>(items_.size()); }
  // Slots allocated; grows in steps of 100.
  std::size_t capacity() const { return items_.capacity(); }
  const Iden& at(int i) const { return *items_[i]; }

private:
  std::vector<std::unique_ptr<Iden>> items_;
};
