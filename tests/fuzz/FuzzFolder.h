#pragma once
// A folder of the fuzz target's own for the files its inputs become, removed when the process ends
// (fork mode starts a process per job: each removes its folder).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path fuzzFolder(const char* target) {
  static std::filesystem::path folder;
  folder =
      std::filesystem::temp_directory_path() / ("velmora-fuzz-" + std::string(target) + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}
