#pragma once
// How a share's folder is tidied and its name proposed, as the share dialog
// and the command line's /ADD do it.
#include <string>
#include <string_view>

#include "shares/virtual_dir.h"

namespace shares {

// The folder without trailing "/" ("/" alone stays).
std::string TrimFolderPath(std::string_view path);
// The last component of the path, without a final "/"; "/" gives "".
std::string DeriveShareName(std::string_view path);
// Whether clients could not reach a share of this name: it is empty, or an
// enabled share has it already (ignoring case).
bool ShareNameTaken(const VirtualDIR& table, std::string_view name);

}  // namespace shares
