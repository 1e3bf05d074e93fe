/*
 * Packs a request into a message number and a payload of folder, NUL, name, NUL and one digit for
 * full control, and unpacks it again. Both directions must keep the same layout and the same verb
 * numbers.
 */
#include "app/share_request.h"

namespace app {

namespace {

// The first two were the window messages of the first versions.
constexpr int kFirstMessage = 1032;  // kShow; the others follow in the order of Verb
// The upper bound for DecodeRequest: a verb added after kListShares is refused until this names
// it.
constexpr int kLastVerb = static_cast<int>(ShareRequest::Verb::kListShares);

}  // namespace

int RequestMessage(const ShareRequest& request) { return kFirstMessage + static_cast<int>(request.verb); }

std::string RequestPayload(const ShareRequest& request) {
  std::string payload = request.folder;
  payload += '\0';
  payload += request.name;
  payload += '\0';
  payload += request.fullControl ? '1' : '0';
  return payload;
}

std::optional<ShareRequest> DecodeRequest(int message, const std::string& payload) {
  const int verb = message - kFirstMessage;
  const std::size_t end_of_folder = payload.find('\0');
  const std::size_t end_of_name = payload.find('\0', end_of_folder + 1);
  // Exactly one character must follow the second NUL. Folder "/a" and name "b" give 6 bytes with
  // that NUL at 4, and 4 + 2 is 6.
  if (verb < 0 || verb > kLastVerb || end_of_name == std::string::npos || end_of_name + 2 != payload.size())
    return std::nullopt;
  ShareRequest request;
  request.verb = static_cast<ShareRequest::Verb>(verb);
  request.folder = payload.substr(0, end_of_folder);
  request.name = payload.substr(end_of_folder + 1, end_of_name - end_of_folder - 1);
  request.fullControl = payload.back() == '1';
  return request;
}

}  // namespace app
