/*
 * Gives captions their Alt letters by rewriting the text with one "&" before the chosen letter.
 * Each caption is read, stripped of its old mark, searched for a free letter and written back. The
 * string of taken letters grows along the way, so controls earlier in the list choose first.
 */
#include "gui/mnemonics.h"

#include <QAbstractButton>
#include <QLabel>

namespace gui {
namespace {

QString Caption(const QWidget& control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  // Whatever is not a button is cast unchecked, so callers must pass only buttons and labels.
  return static_cast<const QLabel&>(control).text();
}

void SetCaption(QWidget& control, const QString& text) {
  if (auto* button = qobject_cast<QAbstractButton*>(&control))
    button->setText(text);
  else
    static_cast<QLabel&>(control).setText(text);
}

// The caption without its mark; "&&" (a shown "&") stays.
QString WithoutMark(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      plain += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      plain += QStringLiteral("&&");
      ++i;
    }
  }
  return plain;
}

// Where the mark goes in plain: -1 when every letter is taken.
qsizetype MarkPosition(const QString& plain, const QString& taken) {
  // Remembers the first free letter inside a word in case no word start is free. With "s" and "a"
  // taken, "Save as" falls back to index 2 and becomes "Sa&ve as".
  qsizetype fallback = -1;
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const QChar c = plain[i];
    if (!c.isLetterOrNumber() || taken.contains(c.toLower())) continue;
    const bool wordStart = i == 0 || !plain[i - 1].isLetterOrNumber();
    if (wordStart) return i;
    if (fallback < 0) fallback = i;
  }
  return fallback;
}

}  // namespace

void AssignMnemonics(const QList<QWidget*>& controls, QString& taken) {
  for (QWidget* control : controls) {
    const QString plain = WithoutMark(Caption(*control));
    const qsizetype at = MarkPosition(plain, taken);
    if (at >= 0) taken += plain[at].toLower();
    SetCaption(*control, at < 0 ? plain : plain.left(at) + u'&' + plain.mid(at));
  }
}

QList<QWidget*> CaptionedControls(const QWidget& top) {
  QList<QWidget*> controls;
  for (QWidget* child : top.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(child);
    const bool captioned = qobject_cast<QAbstractButton*>(child) || (label && label->buddy());
    // isHidden is asked because isVisible is false for every child until the window itself is
    // shown.
    if (captioned && !child->isHidden()) controls.append(child);
  }
  return controls;
}

}  // namespace gui
