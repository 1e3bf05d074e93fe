#pragma once
// What every page of the web side shares: the frame with its style (light
// and dark by the browser's preference, readable on a phone, nothing loaded
// from elsewhere) and the escaping of text put into it.
#include <string>
#include <string_view>

namespace web {

// Text with &, <, >, " and ' written as entities.
std::string EscapeHtml(std::string_view text);

// A whole page: title (plain text) above body (markup), in the program's
// language; script (may be empty) runs at the end of the page.
std::string PageFrame(std::string_view title, std::string_view body, std::string_view script = {});

// The Content-Security-Policy of the pages: nothing from outside, no
// frames, inline style and the page's own script only.
inline constexpr char kPagePolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; connect-src 'self'; "
    "img-src 'self' data:; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

}  // namespace web
