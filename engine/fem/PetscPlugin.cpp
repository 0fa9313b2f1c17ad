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

// An entry point of the library, opened when needed.
template <class Entry>
Entry entry(const char* name) {
  // Never closed: PETSc, once started, stays for the life of the process (MPI cannot start twice).
  // Global, since MPI's own plug-ins look up its symbols.
  void* library = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library) unavailable(dlerror());
  const auto e = reinterpret_cast<Entry>(dlsym(library, name));
  if (!e) unavailable(dlerror());
  return e;
}

std::vector<const char*> arguments(const std::vector<std::string>& options) {
  std::vector<const char*> a;
  for (const std::string& o : options) a.push_back(o.c_str());
  return a;
}

}  // namespace

std::unique_ptr<LinearSolver> newPetscSolver(const std::vector<std::string>& options) {
  const std::vector<const char*> a = arguments(options);
  return std::unique_ptr<LinearSolver>(entry<PetscSolverFactory>(kPetscFactory)(a.data(), int(a.size())));
}

std::shared_ptr<const engine::Processes> startPetscProcesses(const std::vector<std::string>& options) {
  const std::vector<const char*> a = arguments(options);
  return std::shared_ptr<const engine::Processes>(
      entry<PetscProcessesStart>(kPetscProcesses)(a.data(), int(a.size())));
}

void finishPetsc() {
  void* library = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!library) return;
  if (const auto finish = reinterpret_cast<PetscFinish>(dlsym(library, kPetscFinish))) finish();
  dlclose(library);
}
