#pragma once
// The tray's balloons as the rest of the program sees them, without Qt: the
// FTP sessions ask for the new-login balloon through this from their threads.
#include <cstddef>
#include <string>

namespace gui {

class TrayBalloon {
 public:
  static constexpr std::size_t kMaxTextLength = 255;  // longer texts are cut to fit

  virtual ~TrayBalloon() = default;

  // Shows text in a balloon on the tray icon for timeoutMs. Safe from any
  // thread; each call's text is shown whole, never mixed with another's.
  virtual void ShowBalloon(int timeoutMs, const std::string& text) = 0;
};

}  // namespace gui
