// buildMesh and UpdateMesh: a typed list of borders meshed under a name.
#include <cstring>
#include <string>

extern "C" {
#include <Scierror.h>
#include <api_scilab.h>
}

#include "link/meshexchange.h"
#include "sciargs.h"
#include "velmorafi.h"

namespace {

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

// One border item of the list. Element 1 tells its kind.
class BorderItem {
public:
  BorderItem(char* fname, void* pvApiCtx, int* list, const char* name)
      : fname_(fname), ctx_(pvApiCtx), list_(list), name_(name) {
    std::strcpy(nameBuffer_, name);
  }

  // Hands the border to the engine; an UpdateMesh only puts an expression border back in the order.
  bool handIn(bool update) {
    int* first = item(ctx_, list_, 1);
    int type = 0;
    if (!first || getVarType(ctx_, first, &type).iErr) type = 0;
    if (type == sci_matrix) return coordinates(first);
    if (type == sci_strings) {
      if (!update) return expression(first);
      add_lobj_();
      return true;
    }
    Scierror(999, "%s: Error: a matrix + int or a velmora expression requested.\n", fname_);
    return false;
  }

private:
  bool number(int i, double& d) {
    if (realScalar(ctx_, item(ctx_, list_, i), d)) return true;
    Scierror(999, "%s: Error, element %d of the border %s must be a real scalar.\n", fname_, i, name_);
    return false;
  }
  bool integer(int i, int& k) {
    double d = 0;
    if (!number(i, d)) return false;
    if (truncatedInt(d, k)) return true;
    Scierror(999, "%s: Error, element %d of the border %s is too large.\n", fname_, i, name_);
    return false;
  }
  bool coordinates(int* matrix) {
    int rows = 0, cols = 0, k = 0;
    double* xy = nullptr;
    if (isVarComplex(ctx_, matrix) || getMatrixOfDouble(ctx_, matrix, &rows, &cols, &xy).iErr) {
      Scierror(999, "%s: Error, the points of the border %s must be a real matrix.\n", fname_, name_);
      return false;
    }
    if (!integer(2, k)) return false;
    int n = rows * cols / 2;
    int status = 0;
    put_scilab_border_1_(nameBuffer_, xy, &n, &k, msg_, &status);
    if (status == 0) return true;
    Scierror(999, "%s: Error while putting a border defined by coordinates.\n", fname_);
    return false;
  }

  bool expression(int* bodyAddr) {
    SciString body;
    if (!readSingleString(fname_, ctx_, bodyAddr, body)) return false;
    double start = 0, end = 0;
    int p = 0, q = 0;
    if (!number(2, start) || !number(3, end) || !integer(4, p) || !integer(5, q)) return false;
    int status = 0;
    put_scilab_border_2_(nameBuffer_, body.get(), &start, &end, &p, &q, msg_, &status);
    if (status == 0) return true;
    Scierror(999, "%s: Error while putting a border defined by a velmora expression: %s.\n", fname_, body.get());
    return false;
  }

  char* fname_;
  void* ctx_;
  int* list_;
  const char* name_;
  char nameBuffer_[24];
  char msg_[4096] = " ";
};

// Hands in every border of the list at argument 1, then meshes them under the name at argument 2.
int meshFromBorders(char* fname, void* pvApiCtx, bool update) {
  CheckInputArgument(pvApiCtx, 2, 2);
  // A call as a statement asks for no output.
  CheckOutputArgument(pvApiCtx, 0, 1);
  int* list = nullptr;
  NameMatrix names;
  if (getVarAddressFromPosition(pvApiCtx, 1, &list).iErr || !isTListType(pvApiCtx, list) ||
      !names.read(pvApiCtx, item(pvApiCtx, list, 1))) {
    Scierror(999, "%s: Error, argument 1 must be a typed list of borders.\n", fname);
    return 0;
  }
  const int borders = itemCount(pvApiCtx, list) - 1;
  if (names.count() < borders + 1) {
    Scierror(999, "%s: Error, the border list names %d borders and holds %d.\n", fname, names.count() - 1,
             borders);
    return 0;
  }
  // The mesh name is checked before anything reaches the engine.
  SciString meshName;
  if (!singleStringArgument(fname, pvApiCtx, 2, meshName)) return 0;
  for (int i = 1; i <= borders; ++i) {
    const char* name = names.at(i);
    if (std::strlen(name) > 23) {
      Scierror(999, "%s: Error, the border name %s is longer than 23 characters.\n", fname, name);
      return 0;
    }
    int* border = item(pvApiCtx, list, i + 1);
    if (!border || !isListType(pvApiCtx, border)) {
      Scierror(999, "%s: Error, the border %s must be a list.\n", fname, name);
      return 0;
    }
  }

  delete_lb_lobj_();
  if (!update) delete_lexp_();
  for (int i = 1; i <= borders; ++i)
    if (!BorderItem(fname, pvApiCtx, item(pvApiCtx, list, i + 1), names.at(i)).handIn(update)) return 0;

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
  AssignOutputVariable(pvApiCtx, 1) = 0;
  ReturnArguments(pvApiCtx);
  return 0;
}

}  // namespace

int int_put_mesh(char* fname, void* pvApiCtx) { return meshFromBorders(fname, pvApiCtx, false); }

int int_put_new_mesh(char* fname, void* pvApiCtx) { return meshFromBorders(fname, pvApiCtx, true); }
