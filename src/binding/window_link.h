#pragma once
// What the file-system handlers ask of the options window. They run on
// session threads, so an implementation posts to the window thread and
// never waits for it.
#include <string>

namespace binding {

class WindowLink {
 public:
  virtual ~WindowLink() = default;
  virtual void RefreshConnections() = 0;  // FillConnectionsList
  virtual void RefreshShares() = 0;       // a root listing dropped shares
  virtual void EnableLogButtons() = 0;    // bShowLog, bDeleteLog
  virtual void ShowBalloon(int timeout_ms, const std::string& text) = 0;
};

// For running without a window.
class NoWindow : public WindowLink {
 public:
  void RefreshConnections() override {}
  void RefreshShares() override {}
  void EnableLogButtons() override {}
  void ShowBalloon(int, const std::string&) override {}
};

}  // namespace binding
