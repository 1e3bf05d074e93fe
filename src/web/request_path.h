#pragma once
// From the path of a request line to the virtual path it names. The path
// arrives still percent-encoded and is decoded here exactly once, so that
// no spelling of ".." (encoded, double-encoded, with backslashes) reaches
// the share mapping unseen.
#include <optional>
#include <string>
#include <string_view>

namespace web {

// The longest request path taken; longer ones are refused.
inline constexpr std::size_t kMaxRequestPath = 4096;

// "/Music/a%20b.mp3" -> "/Music/a b.mp3". Nothing for a path that does not
// begin with "/", holds a malformed escape, a zero byte or another control
// byte, or a component "." or ".." (split at "/" and at "\"), or that is
// longer than kMaxRequestPath. An encoded "/" ("%2f") separates as "/" does.
std::optional<std::string> DecodeRequestPath(std::string_view raw);

// The path as a link in a page: every byte outside the unreserved set and
// "/" percent-encoded.
std::string EncodeForLink(std::string_view path);

}  // namespace web
