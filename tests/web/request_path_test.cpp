/*
 * Checks that decoding a raw request path yields either one plain path or no value at all, and
 * that encoding a name for a link is undone by that decoding.
 */
#include "web/request_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RequestPath, DecodesOnceAndRefusesEveryClimbOut) {
  // Order matters: %2e%2e must be refused after decoding, while %252e%252e decodes once to the
  // literal name %2e%2e. The last case is one character over kMaxRequestPath because of its
  // leading slash.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/", "/"},
      {"/Music/a%20b.mp3", "/Music/a b.mp3"},
      {"/Music/%D0%AF.txt", "/Music/\xD0\xAF.txt"},
      {"/Music/%2e%2e", std::nullopt},
      {"/Music/%2E%2E%2Fx", std::nullopt},  // an encoded "/" separates as "/" does
      {"/Music/..\\x", std::nullopt},
      {"/Music/x%5C..", std::nullopt},
      {"/Music/./x", std::nullopt},
      {"/Music/%252e%252e", "/Music/%2e%2e"},  // double encoding stays a plain name
      {"/Music/...", "/Music/..."},
      {"/Music/..a", "/Music/..a"},
      {"/Music/a%00b", std::nullopt},
      {"/Music/a%0Ab", std::nullopt},
      {"/Music/%", std::nullopt},
      {"/Music/%4", std::nullopt},
      {"/Music/%zz", std::nullopt},
      {"Music", std::nullopt},
      {"/" + std::string(web::kMaxRequestPath, 'a'), std::nullopt},
  };
  for (const auto& [raw, decoded] : cases) EXPECT_EQ(web::DecodeRequestPath(raw), decoded) << raw;
}

TEST(RequestPath, LinksRoundTripThroughDecoding) {
  // A bare "%" in "/100% sure" would be refused as a broken escape, so the encoder must escape it.
  for (const std::string name : {"/a b&c?#%.txt", "/\xD0\xAF/x", "/100% sure", "/q\"'<>"})
    EXPECT_EQ(web::DecodeRequestPath(web::EncodeForLink(name)), name) << name;
}

}  // namespace
