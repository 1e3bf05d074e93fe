/*
 * Builds share records with a default date, joins their written forms into the contents of a
 * shares file, and moves such contents to and from disk unchanged.
 */
#pragma once
// Test helpers: shares files made of chosen records.
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "shares/virtual_dir.h"

inline shares::VirtualDIRItem Share(const std::string& name, const std::string& path, uint32_t flags = 1,
                                    shares::SystemTime added = {2004, 8, 3, 18, 11, 18, 12, 0}) {
  return shares::VirtualDIRItem{flags, added, name, path};
}

// Write appends, so the records follow one another with no header or separator.
inline std::string Records(std::initializer_list<shares::VirtualDIRItem> items) {
  std::string bytes;
  for (const auto& item : items) item.Write(bytes);
  return bytes;
}

// Binary mode, and closed before returning, so a test can load the file at once.
inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
