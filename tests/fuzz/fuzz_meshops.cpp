// Operations on a built mesh: adaptmesh with any options, movemesh to any positions, functions
// evaluated at any point and carried from mesh to mesh. The input chooses a small domain and a
// sequence of operations whose numbers include NaN, infinities and huge and tiny values; it is run as a
// program text, one fresh session per input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WorkBudget.h"
#include "FuzzInput.h"
#include "link/scilink.h"
#include "link/Session.h"
#include "mesh/Mesh2.h"

namespace {

const char* const numbers[] = {"0",     "1",     "-1",     "0.5",   "2",      "0.01",  "1e-20", "1e30",
                               "-1e30", "0/0",   "1/0",    "-1/0",  "1e-300", "3e38",  "100",   "1e9",
                               "0.1",   "-0.25", "1e-6",   "7",     "1e-38",  "-1e-20"};

const char* const fields[] = {"x",  "y", "x*y", "sin(10*x)", "atan(20*(x*x+y*y-0.25))", "u", "1/x", "x*x+y*y",
                              "0*x", "exp(100*x)", "log(x)", "sqrt(y)", "u*u"};

// nbvx comes first, and mostly small: the default capacity is beyond the target's vertex limit.
const char* const options[] = {"hmin",  "hmax", "err",      "errg",        "nbsmooth",  "nbjacoby", "ratio",
                               "omega", "iso",  "abserror", "splitpbedge", "maxsubdiv", "anisomax", "rescaling",
                               "cutoff"};

// Small domains: a buildmesh gets room for 50 vertices per border point and 1000 more, within the
// target's vertex limit for at most 12 points.
std::string domain(FuzzInput& in) {
  const int kind = in.byte() % 4;
  const int borders[] = {1, 4, 2, 6};
  const std::string n = std::to_string(1 + in.byte() % (10 / borders[kind]));
  switch (kind) {
    case 0: return "border c(t=0,2*pi){x=cos(t);y=sin(t);label=1;} mesh m0 = buildmesh(c(" + n + "));";
    case 1:
      return "border a(t=0,1){x=t;y=0;label=1;} border b(t=0,1){x=1;y=t;label=2;}"
             "border d(t=1,0){x=t;y=1;label=3;} border e(t=1,0){x=0;y=t;label=4;}"
             "mesh m0 = buildmesh(a(" + n + ")+b(" + n + ")+d(" + n + ")+e(" + n + "));";
    case 2:
      return "border o(t=0,2*pi){x=2*cos(t);y=2*sin(t);label=1;} border h(t=0,2*pi){x=0.5*cos(t);y=0.5*sin(t);"
             "label=2;} mesh m0 = buildmesh(o(" + n + ")+h(-" + n + "));";
    default:
      return "border a(t=0,2){x=t;y=0;} border b(t=0,1){x=2;y=t;} border d(t=2,1){x=t;y=1;}"
             "border e(t=1,2){x=1;y=t;} border f(t=1,0){x=t;y=2;} border g(t=2,0){x=0;y=t;}"
             "mesh m0 = buildmesh(a(" + n + ")+b(" + n + ")+d(" + n + ")+e(" + n + ")+f(" + n + ")+g(" + n + "));";
  }
}

std::string program(FuzzInput& in) {
  std::string text = domain(in) + "femp1 u = x - y;";
  int meshes = 1;
  auto current = [&] { return "m" + std::to_string(meshes - 1); };
  for (int op = 0; op < 6 && in.more(); ++op) {
    const std::string from = current();
    switch (in.byte() % 5) {
      case 0: {
        text += "mesh m" + std::to_string(meshes++) + " = adaptmesh(" + from + ", " + in.pick(fields);
        if (in.byte() % 2) text += std::string(", ") + in.pick(fields);
        text += std::string(") nbvx = ") + (in.byte() % 8 ? "120" : in.pick(numbers));
        for (int k = in.byte() % 4; k > 0; --k) text += std::string(", ") + in.pick(options) + " = " + in.pick(numbers);
        text += ";";
        break;
      }
      case 1:
        text += "mesh m" + std::to_string(meshes++) + " = movemesh(" + from + ", x + " + in.pick(numbers) + "*" +
                in.pick(fields) + ", y + " + in.pick(numbers) + "*" + in.pick(fields) + ");";
        break;
      case 2:
        text += std::string("print(u(") + in.pick(numbers) + ", " + in.pick(numbers) + "));";
        break;
      case 3: {  // carried onto the newest mesh and evaluated there
        const std::string w = "w" + std::to_string(op);
        text += "femp1 (" + from + ") " + w + " = " + in.pick(fields) + "; print(" + w + "(" + in.pick(numbers) +
                ", " + in.pick(numbers) + "));";
        break;
      }
      default:
        text += "print(int(" + from + ")(u), int(" + from + ")(" + in.pick(fields) + "));";
        break;
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The limit of the session the entry points use.
  const velmora::SessionScope session(velmora::Session::byDefault());
  zent::maxVertices = 1600;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::string text = program(in);
  // To read a finding as a program: FUZZ_SHOW_PROGRAM=1 bin/fuzz_meshops FILE
  if (std::getenv("FUZZ_SHOW_PROGRAM")) std::fprintf(stderr, "%s\n", text.c_str());
  text.resize(text.size() + 512, ' ');
  int status = 0;
  fuzz::startWorkBudget(100000);
  velmora_code_(text.data(), &status);
  delete_scilabana_(nullptr);
  return 0;
}
