/*
 * Gives a test an empty working directory for the lifetime of one object, then returns to the
 * previous directory and deletes it. The path comes from the test's name and the process id, so a
 * test must hold one object at a time: a second would wipe the first one's files.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A folder of the running test's own, made the working folder while the test runs, and removed with
// everything in it at the end.
class TempFolder {
public:
  TempFolder() : previous_(std::filesystem::current_path()) {
    // This is null outside a running test, so the object must be created inside one.
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(testing::TempDir()) /
            ("velmora_" + std::string(t->test_suite_name()) + "_" + t->name() + "_" +
             std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The folder is left before it is deleted, and the error_code forms report failures without
    // throwing from the destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  std::string file(const std::string& name) const { return (path_ / name).string(); }

  std::string write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the path is returned.
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }

  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(path_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }

private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
