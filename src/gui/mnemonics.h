#pragma once
// Alt+letter shortcuts for the captions of buttons, check boxes and the
// labels of input boxes, in whatever language the captions are.
#include <QList>
#include <QString>
#include <QWidget>

namespace gui {

// Marks in each visible-to-be caption of controls (buttons, and labels with
// a buddy) one letter as its Alt shortcut: the first letter of a word where
// it is free, else any free letter of the caption, else none. taken holds
// the letters (lower case) already used by controls shown at the same time,
// and receives the new ones. A caption's old mark is dropped first.
void AssignMnemonics(const QList<QWidget*>& controls, QString& taken);

// The captioned controls inside top that are not hidden on purpose.
QList<QWidget*> CaptionedControls(const QWidget& top);

}  // namespace gui
