/*
 * Turns the access bits into three letters; VD_FULLCONTROL alone gives "-w-".
 */
#include "shares/virtual_dir_item.h"

namespace shares {

std::string VirtualDIRItem::Permissions() const {
  std::string text = "---";
  if (flags & VD_READ) text[0] = 'r', text[2] = 'x';
  if (flags & VD_FULLCONTROL) text[1] = 'w';
  return text;
}

}  // namespace shares
