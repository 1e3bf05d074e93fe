// Load and Save of the share table: the shares file is the records of the
// shares in table order, back to back, with nothing before or after them.
#include "platform/locked_file.h"
#include "platform/replace_file.h"
#include "platform/utf8.h"
#include "shares/virtual_dir.h"

namespace shares {

namespace {

// No file of VD_MAX_SHARES records of the longest texts is larger.
constexpr std::size_t kMaxFileBytes = VD_MAX_SHARES * (4 + 16 + 2 * (VD_MAX_TEXT + 1));
constexpr std::size_t kMaxUserName = 127;

}  // namespace

uint32_t VirtualDIR::Load(const std::string& fileName, std::string_view accountName) {
  Clear();
  std::optional<std::string> content =
      platform::ReadFileShared(fileName, kMaxFileBytes, platform::IfMissing::CreateEmpty);
  std::string_view in = content ? std::string_view(*content) : std::string_view();
  while (count_ < VD_MAX_SHARES && items_[count_].Read(in)) ++count_;
  Sort(sortColumn_, sortDirection_);
  userName_ = platform::CutToBytes(accountName, kMaxUserName);
  return count_;
}

uint32_t VirtualDIR::Save(const std::string& fileName) const {
  std::string content;
  for (uint32_t i = 0; i < count_; ++i) items_[i].Write(content);
  platform::WriteFileAtomic(fileName, content, platform::kOwnerOnly);
  return count_;
}

}  // namespace shares
