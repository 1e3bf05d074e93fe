#pragma once
// A box of the Options page whose value does not check out, and what the
// person is told about it.
#include <QLineEdit>
#include <QString>

namespace gui {

struct BoxProblem {
  QLineEdit* box = nullptr;
  QString text;
};

}  // namespace gui
