// Runs every registered widget test class in one QApplication, with the
// user's folders pointed into a temporary folder.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "gui/gui_test_registry.h"

std::vector<GuiTestFactory>& GuiTests() {
  static std::vector<GuiTestFactory> tests;
  return tests;
}

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    qputenv(variable, home.path().toLocal8Bit());
  QApplication app(argc, argv);
  int failed = 0;
  for (GuiTestFactory make : GuiTests()) {
    std::unique_ptr<QObject> test(make());
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
