#pragma once
// How a share's folder is tidied and its name proposed and checked, as the
// share dialog and the command line's /ADD and /DELETE do it.
#include <string>
#include <string_view>

#include "shares/virtual_dir.h"

namespace shares {

// The folder as an absolute path without ".", "..", repeated or trailing "/"
// ("/" alone stays), so that one folder has one spelling in the table. A
// relative path is taken from cwd; "" stays "" (no folder given).
std::string NormaliseFolderPath(std::string_view path, std::string_view cwd);
// The same with relative paths taken from the process's working folder.
std::string NormaliseFolderPath(std::string_view path);
// The first share whose folder, normalised, is folder normalised, ignoring
// case as FindByPath does; -1 if none.
int FindShareOfFolder(const VirtualDIR& table, std::string_view folder);
// The last component of the path, without a final "/"; "/" gives "".
std::string DeriveShareName(std::string_view path);
// Whether clients could not reach a share of this name: it is empty, or an
// enabled share has it already (ignoring case).
bool ShareNameTaken(const VirtualDIR& table, std::string_view name);
// name when it is free, else the first free "name (2)", "name (3)", ...;
// "" stays "" (nothing to number).
std::string FreeShareName(const VirtualDIR& table, std::string_view name);
// Whether a client can name the share in a path: not blank, "." or "..",
// no "/" or zero byte, no blank at either end (a command's argument loses it).
bool ShareNameUsable(std::string_view name);

}  // namespace shares
