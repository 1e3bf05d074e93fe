#pragma once
// A temporary folder for one test, with HOME, XDG_CONFIG_HOME and
// XDG_RUNTIME_DIR pointing into it so that nothing the code under test
// writes for the user lands outside. Everything is undone on destruction.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ambrel-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const char* name : {"home", "config", "runtime"}) std::filesystem::create_directory(root_ / name);
    SetEnv("HOME", Path("home"));
    SetEnv("XDG_CONFIG_HOME", Path("config"));
    SetEnv("XDG_RUNTIME_DIR", Path("runtime"));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Path(const std::string& name = "") const { return (root_ / name).string(); }

  // Sets (or, with nothing, removes) a variable until the folder goes away.
  void SetEnv(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};
