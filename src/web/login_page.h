#pragma once
// The page that asks for the access password; it sends it back to the
// page it stands for, which then opens.
#include <string>

namespace web {

// notice: why it is shown again (a wrong password), or "".
std::string LoginPage(const std::string& notice);

}  // namespace web
