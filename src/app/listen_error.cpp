/*
 * Puts together one-line listener messages from translated fragments looked up at each call. The
 * errno value is passed in, so the caller must save it before another call can change it.
 */
#include "app/listen_error.h"

#include <cerrno>
#include <cstring>

#include "texts/texts.h"

namespace app {

std::string ListenErrorText(uint16_t port, int error_number) {
  using texts::Text, texts::TextKey;
  std::string kind;
  if (error_number == EADDRINUSE)
    kind = Text(TextKey::msgPortInUse);
  else if (error_number == EACCES)
    kind = Text(TextKey::msgPortPrivileged);
  else
    kind = std::strerror(error_number);
  return Text(TextKey::msgCannotListen) + " " + std::to_string(port) + ": " + kind;
}

std::string AcceptErrorText(const std::string& reason) {
  return texts::Text(texts::TextKey::msgCannotAccept) + ": " + reason;
}

}  // namespace app
