#include "fem/PetscPlugin.h"

#include <dlfcn.h>

#include <string>

#include "core/clerror.h"

namespace {

// The library beside the engine's own file, wherever the engine was loaded from.
std::string libraryPath() {
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&newPetscSolver), &self) || !self.dli_fname) return kPetscLibrary;
  const std::string engine = self.dli_fname;
  const auto slash = engine.rfind('/');
  return slash == std::string::npos ? kPetscLibrary : engine.substr(0, slash + 1) + kPetscLibrary;
}

[[noreturn]] void unavailable(const char* why) {
  ErrorExec e(Chaine((std::string(" The PETSc solver is not available: ") + why).c_str()));
  e.hint = Chaine("use the direct solver (--solver=cholmod), or install PETSc and its MPI runtime");
  throw e;
}

}  // namespace

std::unique_ptr<LinearSolver> newPetscSolver(const std::vector<std::string>& options) {
  // Never closed: PETSc, once started, stays for the life of the process (MPI cannot start twice).
  // Global, since MPI's own plug-ins look up its symbols.
  void* library = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library) unavailable(dlerror());
  const auto factory = reinterpret_cast<PetscSolverFactory>(dlsym(library, kPetscFactory));
  if (!factory) unavailable(dlerror());
  std::vector<const char*> arguments;
  for (const std::string& o : options) arguments.push_back(o.c_str());
  return std::unique_ptr<LinearSolver>(factory(arguments.data(), int(arguments.size())));
}

void finishPetsc() {
  void* library = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!library) return;
  if (const auto finish = reinterpret_cast<PetscFinish>(dlsym(library, kPetscFinish))) finish();
  dlclose(library);
}
