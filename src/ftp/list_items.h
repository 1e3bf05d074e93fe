#pragma once
// Directory listing entries, as the listing handler fills them, and the text
// line each entry becomes in the chosen listing style.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>

namespace ftp {

enum class EntryKind { Directory = 0, File = 1, SymbolicLink = 2 };

enum class ListStyle { Raw, DOS, UNIX, VAX };

class TFTPListItem {
 public:
  int64_t ByteSize = 0;
  int Links = 0;  // kept with the entry; no line shows it
  std::string RawLine;
  std::string EntryName;
  std::string GroupAccess = "???";
  std::string Group = "????????";
  std::string OwnerAccess = "???";
  std::string Owner = "????????";
  std::string WorldAccess = "???";
  // Local time as days since 30 Dec 1899; the fraction is the time of day.
  double Modified = 0;
  std::string LinkTarget;  // kept with the entry; no line shows it
  ftp::EntryKind EntryKind = ftp::EntryKind::File;
  // For machine listings (MLSD, MLST): the modification time in UTC, what
  // the client may do with the entry (the letters of RFC 3659's "perm"
  // fact), and a text that only this entry has. Each fact is left out of
  // the listing while unknown or empty.
  std::optional<std::time_t> ModifiedUtc;
  std::string Perm;
  std::string Unique;
  // An entry that is neither a file nor a folder (a FIFO, a device): its
  // machine-listing type in RFC 3659's "OS." form, such as "OS.unix=fifo";
  // it has no size. Empty for files and folders.
  std::string SpecialType;
};

class TFTPListItems {
 public:
  ftp::ListStyle ListStyle = ftp::ListStyle::UNIX;

  // Appends an entry with the defaults. A deque keeps earlier references valid.
  TFTPListItem& Add() { return items_.emplace_back(); }
  std::size_t Count() const { return items_.size(); }
  TFTPListItem& Items(std::size_t index) { return items_.at(index); }
  const TFTPListItem& Items(std::size_t index) const { return items_.at(index); }
  TFTPListItem& operator[](std::size_t index) { return Items(index); }
  const TFTPListItem& operator[](std::size_t index) const { return Items(index); }

 private:
  std::deque<TFTPListItem> items_;
};

struct TCalendarDay {
  int Year;
  int Month;
  int Day;
};

TCalendarDay LocalToday();

// Values for TFTPListItem::Modified.
double DateTimeFromTime(std::time_t time);  // in local time
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0);

// The line of one entry in the given style. The UNIX and VAX styles set a
// directory's ByteSize to 512 first and show times only for recent dates,
// judged against `today`.
std::string ListLine(TFTPListItem& item, ListStyle style, const TCalendarDay& today = LocalToday());

}  // namespace ftp
