#pragma once
// A temporary folder removed with everything in it when the test ends.
#include <cstdint>
#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& content) const;
  // A file of size bytes, all zero, that takes no room on the disk (a hole).
  void WriteSparse(const std::string& name, std::uintmax_t size) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};
