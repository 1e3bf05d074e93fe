#pragma once
// The content type a download is sent with, by the name's extension.
#include <string>
#include <string_view>

namespace web {

// "application/octet-stream" for an extension not in the table.
std::string ContentTypeFor(std::string_view name);

}  // namespace web
