#pragma once
// The options window's own pictures: the page list's images, the list
// columns' images and the pictures of the shares page's buttons.
#include <QIcon>
#include <QList>

namespace gui {

// ilConfigMenu, 32 × 32, one per page: shares, connections, options, about.
QList<QIcon> PageImages();

// ilColumn, 16 × 16, indexed by these numbers.
enum ColumnImage : int {
  kNoMark = 0,           // a header that is not the sort column
  kAscendingMark = 1,    // the sort column's header, ascending
  kDescendingMark = 2,   // the sort column's header, descending
  kReadShare = 3,        // a share with read access only
  kFullControlShare = 4, // a share with full control only
  kReadFullShare = 5,    // a share with both
};
QList<QIcon> ColumnImages();

// 16 × 16 pictures of the Add, Change and Delete buttons.
QIcon AddImage();
QIcon ChangeImage();
QIcon DeleteImage();

}  // namespace gui
