// Registration of the gateway's functions with Scilab: addinter calls velmora_c once per name.
#include <cwchar>

extern "C" {
#include <api_scilab.h>
#include <c_gateway_prototype.h>
#include <addfunction.h>
#include <configvariable_interface.h>
}

#include "link/scilink.h"

#include "velmorafi.h"

namespace {

struct Entry {
  const wchar_t* name;
  OLDGW_FUNC fn;
};

constexpr Entry kGateway[] = {
    {L"vl_exec", &int_vl_exec},
    {L"vl_problem", &int_vl_problem},
    {L"vl_end", &int_vl_end},
    {L"getvlResult", &int_get_vl_result},
    {L"buildMesh", &int_put_mesh},
    {L"UpdateMesh", &int_put_new_mesh},
    {L"getMatrix", &int_get_matrix},
};

// Scilab's own Ctrl-C (its console's break request) stops a running program too; the program's error
// then stands for it, so Scilab does not also pause afterwards.
int scilabBreak() {
  if (!isExecutionBreak()) return 0;
  resetExecutionBreak();
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int velmora_c(wchar_t* name) {
  vl_set_interrupt_poll_(&scilabBreak);
  for (const Entry& e : kGateway)
    if (name && std::wcscmp(name, e.name) == 0) addCStackFunction(e.name, e.fn, L"velmora_c");
  return 0;
}
