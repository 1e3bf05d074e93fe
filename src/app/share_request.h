#pragma once
// A change to the shares asked for on the command line. A later copy hands
// it to the running copy, which alone edits the share table and its file;
// with no copy running, the copy that starts carries it out itself.
#include <optional>
#include <string>

namespace app {

struct ShareRequest {
  enum class Verb {
    kShow,         // a start without a request: reload the shares, open the window
    kAdd,          // /ADD: the share dialog, or headless a share under the derived name
    kDelete,       // /DELETE: stop sharing a folder
    kAddShare,     // --add-share: add with the given name and rights, no dialog
    kRemoveShare,  // --remove-share: stop sharing a share named so, or a folder
    kListShares,   // --list-shares
  };
  Verb verb = Verb::kShow;
  std::string folder;  // normalised by the copy that read it (relative paths are its own)
  std::string name;    // kAddShare: the name, empty to derive it; kRemoveShare: as typed
  bool fullControl = false;

  bool operator==(const ShareRequest&) const = default;
};

// The message number and payload that carry a request to the running copy.
int RequestMessage(const ShareRequest& request);
std::string RequestPayload(const ShareRequest& request);
// The request back; none for a message this version does not know.
std::optional<ShareRequest> DecodeRequest(int message, const std::string& payload);

}  // namespace app
