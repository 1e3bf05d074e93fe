#include <utility>

#include "platform/case_fold.h"
#include "shares/virtual_dir.h"

namespace shares {

int VirtualDIR::CompareShares(int column, uint32_t a, uint32_t b) const {
  const VirtualDIRItem& x = items_[a];
  const VirtualDIRItem& y = items_[b];
  switch (column) {
    case VD_SORT_ADDED: return CompareInstants(x.added, y.added);
    case VD_SORT_NAME: return platform::CompareNoCase(x.name, y.name);
    case VD_SORT_PATH: return platform::CompareNoCase(x.path, y.path);
    case VD_SORT_RIGHTS: return int(x.flags & VD_FULLCONTROL) - int(y.flags & VD_FULLCONTROL);  // read only first
    default: return 0;
  }
}

void VirtualDIR::Sort(int column, int direction) {
  if (count_ >= 2 && column != VD_SORT_NONE) {
    // Full passes over the whole range; equal keys never swap, so the order
    // of equal shares is kept.
    for (uint32_t pass = 0; pass + 1 < count_; ++pass) {
      for (uint32_t i = 0; i + 1 < count_; ++i) {
        int order = CompareShares(column, i, i + 1);
        if ((order > 0 && direction == VD_ASCENDING) || (order < 0 && direction == VD_DESCENDING))
          std::swap(items_[i], items_[i + 1]);
      }
    }
  }
  sortColumn_ = column;
  sortDirection_ = direction;
}

}  // namespace shares
