// buildMesh and UpdateMesh: a typed list of borders meshed under a name. The whole list is read and
// checked before the engine sees any of it, so that a refused call leaves the session as it was.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

#include "link/meshexchange.h"
#include "sciargs.h"
#include "scireply.h"
#include "velmorafi.h"

namespace {

constexpr std::size_t kMaxBorderName = 23;  // characters
constexpr int kMaxBorders = 45;             // border calls of one mesh
constexpr int kMaxPoints = 20000;           // of one border

// The border names of the typed list (its first item without the type name), released with it.
class NameMatrix {
public:
  NameMatrix() = default;
  NameMatrix(const NameMatrix&) = delete;
  NameMatrix& operator=(const NameMatrix&) = delete;
  ~NameMatrix() {
    if (data_) freeAllocatedMatrixOfString(rows_, cols_, data_);
  }
  bool read(void* pvApiCtx, int* addr) {
    return addr && isStringType(pvApiCtx, addr) &&
           getAllocatedMatrixOfString(pvApiCtx, addr, &rows_, &cols_, &data_) == 0;
  }
  int count() const { return rows_ * cols_; }
  const char* at(int i) const { return data_[i]; }

private:
  int rows_ = 0, cols_ = 0;
  char** data_ = nullptr;
};

int* item(void* pvApiCtx, int* list, int i) {
  int* addr = nullptr;
  SciErr err = getListItemAddress(pvApiCtx, list, i, &addr);
  return err.iErr ? nullptr : addr;
}

int itemCount(void* pvApiCtx, int* list) {
  int n = 0;
  SciErr err = getListItemNumber(pvApiCtx, list, &n);
  return err.iErr ? -1 : n;
}

bool realScalar(void* pvApiCtx, int* addr, double& d) {
  return addr && isDoubleType(pvApiCtx, addr) && !isVarComplex(pvApiCtx, addr) &&
         getScalarDouble(pvApiCtx, addr, &d) == 0;
}

// Scilab strings are UTF-8: a character is a byte that does not continue another.
std::size_t characters(const char* s) {
  std::size_t n = 0;
  for (; *s; ++s) n += (static_cast<unsigned char>(*s) & 0xC0) != 0x80;
  return n;
}

// A name as a message shows it: whole, or its first characters when it would flood the message.
std::string shown(const char* s) {
  constexpr std::size_t kShown = 64;
  std::size_t bytes = 0, n = 0;
  for (; s[bytes]; ++bytes)
    if ((static_cast<unsigned char>(s[bytes]) & 0xC0) != 0x80 && n++ == kShown) return std::string(s, bytes) + "...";
  return s;
}

// A border of the list, read whole before anything is handed in.
struct Border {
  const char* name;
  bool expression = false;
  std::vector<double> xy;  // x of every point, then y; repeated points merged
  int k = 0;
  SciString body;
  double start = 0, end = 0;
  int p = 0, q = 0;
};

// Reads and checks the list of a call; every refusal is reported here and ends the call.
class BorderList {
public:
  BorderList(char* fname, void* pvApiCtx, bool update) : fname_(fname), ctx_(pvApiCtx), update_(update) {}

  bool read(int* list) {
    if (!list || !isTListType(ctx_, list) || !names_.read(ctx_, item(ctx_, list, 1))) {
      Scierror(999, "%s: Error, argument 1 must be a typed list of borders.\n", fname_);
      return false;
    }
    const int count = itemCount(ctx_, list) - 1;
    if (names_.count() < count + 1) {
      Scierror(999, "%s: Error, the border list names %d borders and holds %d.\n", fname_, names_.count() - 1,
               count);
      return false;
    }
    if (count > kMaxBorders) {
      Scierror(999, "%s: Error, the border list holds %d borders: at most %d.\n", fname_, count, kMaxBorders);
      return false;
    }
    borders_ = std::vector<Border>(std::size_t(count));
    for (int i = 0; i < count; ++i) {
      Border& b = borders_[i];
      b.name = names_.at(i + 1);
      if (!borderName(i) || !border(item(ctx_, list, i + 2), b)) return false;
    }
    return expressionsKnown();
  }

  // The mesh name: an identifier the session can give to a mesh, and none of the borders'.
  bool meshName(const char* name) {
    if (!usable(name, 2, "mesh")) return false;
    for (const Border& b : borders_)
      if (std::strcmp(b.name, name) == 0) {
        Scierror(999, "%s: Error, the name %s cannot name both a border and the mesh.\n", fname_, name);
        return false;
      }
    return true;
  }

  // Hands the borders to the engine: only now does the session change.
  bool handIn() {
    delete_lb_lobj_();
    if (!update_) delete_lexp_();
    for (Border& b : borders_)
      if (!handIn(b)) return false;
    return true;
  }

private:
  // An identifier the session may give to a border, once in the list.
  bool borderName(int i) {
    const char* name = borders_[i].name;
    if (characters(name) > kMaxBorderName) {
      Scierror(999, "%s: Error, the border name %s is longer than 23 characters.\n", fname_, shown(name).c_str());
      return false;
    }
    if (!usable(name, 1, "border")) return false;
    for (int j = 0; j < i; ++j)
      if (std::strcmp(borders_[j].name, name) == 0) {
        Scierror(999, "%s: Error, the border name %s appears twice in the list.\n", fname_, name);
        return false;
      }
    return true;
  }

  bool usable(const char* name, int kind, const char* what) {
    int status = 0;
    check_scilab_name_(const_cast<char*>(name), &kind, &status);
    if (status == 1)
      Scierror(999, "%s: Error, the %s name \"%s\" is not an identifier: a letter, then letters, digits or _.\n",
               fname_, what, shown(name).c_str());
    else if (status == 2)
      Scierror(999, "%s: Error, the name %s is already used: it cannot name a %s.\n", fname_, name, what);
    else if (status != 0)
      Scierror(999, "%s: Memory allocation error.\n", fname_);
    return status == 0;
  }

  // Element 1 tells the border's kind.
  bool border(int* list, Border& b) {
    if (!list || !isListType(ctx_, list)) {
      Scierror(999, "%s: Error, the border %s must be a list.\n", fname_, b.name);
      return false;
    }
    list_ = list;
    int* first = item(ctx_, list, 1);
    int type = 0;
    if (!first || getVarType(ctx_, first, &type).iErr) type = 0;
    if (type == sci_matrix) return coordinates(first, b);
    if (type == sci_strings) {
      b.expression = true;
      // An UpdateMesh reuses the expression borders already compiled.
      return update_ || expression(first, b);
    }
    Scierror(999, "%s: Error: a matrix + int or a velmora expression requested.\n", fname_);
    return false;
  }

  bool number(const Border& b, int i, double& d) {
    if (!realScalar(ctx_, item(ctx_, list_, i), d)) {
      Scierror(999, "%s: Error, element %d of the border %s must be a real scalar.\n", fname_, i, b.name);
      return false;
    }
    if (!std::isnan(d)) return true;
    Scierror(999, "%s: Error, element %d of the border %s is not a number.\n", fname_, i, b.name);
    return false;
  }
  // A bound of the parameter: the engine writes it into the border's text.
  bool bound(const Border& b, int i, double& d) {
    if (!number(b, i, d)) return false;
    if (std::isfinite(d)) return true;
    Scierror(999, "%s: Error, element %d of the border %s is not a finite number.\n", fname_, i, b.name);
    return false;
  }
  bool integer(const Border& b, int i, int& k) {
    double d = 0;
    if (!number(b, i, d)) return false;
    if (truncatedInt(d, k)) return true;
    Scierror(999, "%s: Error, element %d of the border %s is too large.\n", fname_, i, b.name);
    return false;
  }

  bool coordinates(int* matrix, Border& b) {
    int rows = 0, cols = 0;
    double* xy = nullptr;
    if (isVarComplex(ctx_, matrix) || getMatrixOfDouble(ctx_, matrix, &rows, &cols, &xy).iErr) {
      Scierror(999, "%s: Error, the points of the border %s must be a real matrix.\n", fname_, b.name);
      return false;
    }
    if (!integer(b, 2, b.k)) return false;
    const int n = rows * cols / 2;
    for (int i = 0; i < 2 * n; ++i)
      if (!std::isfinite(xy[i])) {
        Scierror(999, "%s: Error, a coordinate of the border %s is not a %s.\n", fname_, b.name,
                 std::isnan(xy[i]) ? "number" : "finite number");
        return false;
      }
    // A point repeated would be an edge of no length.
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i)
      if (x.empty() || xy[i] != x.back() || xy[n + i] != y.back()) {
        x.push_back(xy[i]);
        y.push_back(xy[n + i]);
      }
    if (x.size() < 2) {
      Scierror(999, "%s: Error, the border %s needs at least two distinct points.\n", fname_, b.name);
      return false;
    }
    if (x.size() > std::size_t(kMaxPoints)) {
      Scierror(999, "%s: Error, the border %s has more than %d points.\n", fname_, b.name, kMaxPoints);
      return false;
    }
    b.xy = std::move(x);
    b.xy.insert(b.xy.end(), y.begin(), y.end());
    return true;
  }

  bool expression(int* bodyAddr, Border& b) {
    return readSingleString(fname_, ctx_, bodyAddr, b.body) && bound(b, 2, b.start) && bound(b, 3, b.end) &&
           integer(b, 4, b.p) && integer(b, 5, b.q);
  }

  // An UpdateMesh can put back only the expression borders the last buildMesh compiled.
  bool expressionsKnown() {
    if (!update_) return true;
    int known = 0, asked = 0;
    count_scilab_expression_borders_(&known);
    for (const Border& b : borders_) asked += b.expression;
    if (asked <= known) return true;
    Scierror(999, "%s: Error, the list holds %d expression borders and the last buildMesh compiled %d.\n", fname_,
             asked, known);
    return false;
  }

  bool handIn(Border& b) {
    std::string name(b.name);  // the engine takes a mutable text
    char msg[4096] = " ";
    int status = 0;
    if (!b.expression) {
      int n = int(b.xy.size() / 2);
      put_scilab_border_1_(name.data(), b.xy.data(), &n, &b.k, msg, &status);
      if (status == 0) return true;
      Scierror(999, "%s: Error while putting a border defined by coordinates.\n", fname_);
      return false;
    }
    if (update_) {
      add_lobj_();
      return true;
    }
    put_scilab_border_2_(name.data(), b.body.get(), &b.start, &b.end, &b.p, &b.q, msg, &status);
    if (status == 0) return true;
    Scierror(999, "%s: Error while putting a border defined by a velmora expression: %s.\n", fname_, b.body.get());
    return false;
  }

  char* fname_;
  void* ctx_;
  bool update_;
  int* list_ = nullptr;  // of the border being read
  NameMatrix names_;
  std::vector<Border> borders_;
};

// Checks the list at argument 1 and the name at argument 2, then hands in the borders and meshes them.
int meshFromBorders(char* fname, void* pvApiCtx, bool update) {
  CheckInputArgument(pvApiCtx, 2, 2);
  CheckOutputArgument(pvApiCtx, 0, 1);
  int* list = nullptr;
  if (getVarAddressFromPosition(pvApiCtx, 1, &list).iErr) list = nullptr;
  BorderList borders(fname, pvApiCtx, update);
  if (!borders.read(list)) return 0;
  SciString meshName;
  if (!singleStringArgument(fname, pvApiCtx, 2, meshName) || !borders.meshName(meshName.get())) return 0;
  if (!borders.handIn()) return 0;

  char msg[4096] = " ";
  int status = 0;
  build_scilab_mesh_(meshName.get(), msg, &status);
  if (status != 0) {
    if (update)
      Scierror(999, "%s: Error while updating mesh.\n", fname);
    else
      Scierror(999, "%s: Error while building mesh.\n", fname);
    return 0;
  }
  return replyNothing(fname, pvApiCtx);
}

}  // namespace

int int_put_mesh(char* fname, void* pvApiCtx) { return meshFromBorders(fname, pvApiCtx, false); }

int int_put_new_mesh(char* fname, void* pvApiCtx) { return meshFromBorders(fname, pvApiCtx, true); }
