// Borders and meshes handed in as Scilab would, in any order and of any shape: the input is read as a
// sequence of hand-in calls with their arrays, then the session ends as vl_end ends it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "link/meshexchange.h"
#include "link/scilink.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  // The host keeps the coordinate arrays alive until the mesh is built.
  std::vector<std::vector<double>> reals;
  std::vector<std::vector<int>> ints;
  char msg[4096];
  int status = 0;
  for (int calls = 0; in.more() && calls < 16; ++calls) {
    char name[24] = {'b', static_cast<char>('a' + in.byte() % 4), '\0'};
    switch (in.byte() % 4) {
      case 0: {
        int n = in.byte() % 40, k = in.byte() % 2 ? 1 : -1;
        std::vector<double>& xy = reals.emplace_back(2 * n);
        for (double& v : xy) v = in.real();
        put_scilab_border_1_(name, xy.data(), &n, &k, msg, &status);
        break;
      }
      case 1: {
        std::string body = in.text(48);
        if (body.find("exit") != std::string::npos) break;  // ends the process by design
        double start = in.real(), end = in.real();
        int p = in.byte() % 30, q = in.byte() % 4;
        put_scilab_border_2_(name, body.data(), &start, &end, &p, &q, msg, &status);
        break;
      }
      case 2: {
        char mesh[] = "th";
        build_scilab_mesh_(mesh, msg, &status);
        break;
      }
      default: {
        int nv = in.byte() % 20, nt = in.byte() % 20;
        std::vector<double>& v = reals.emplace_back(3 * nv);
        for (double& x : v) x = in.real();
        std::vector<int>& t = ints.emplace_back(4 * nt);
        for (int& x : t) x = static_cast<int>(in.byte() % (nv + 4)) - 1;
        char mesh[] = "sci";
        put_scilab_mesh_(mesh, v.data(), &nv, t.data(), &nt, msg, &status);
        break;
      }
    }
    if (in.byte() % 8 == 0) add_lobj_();
  }
  delete_scilabana_(nullptr);
  delete_lb_lobj_();
  delete_lexp_();
  return 0;
}
