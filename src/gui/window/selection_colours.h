#pragma once
#include <QAbstractItemView>

namespace gui {

// Draws the selection of view as brightly without the focus as with it, so
// the row a button acts on stays plain to see.
inline void KeepSelectionVisible(QAbstractItemView& view) {
  QPalette colours = view.palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  view.setPalette(colours);
}

}  // namespace gui
