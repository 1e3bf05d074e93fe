#pragma once
// The widget test classes of gui_tests; each test file registers its own.
#include <QObject>
#include <vector>

using GuiTestFactory = QObject* (*)();

std::vector<GuiTestFactory>& GuiTests();

#define AMBREL_GUI_TEST(Class) \
  static const bool Class##Registered = (GuiTests().push_back([]() -> QObject* { return new Class; }), true)
