#pragma once
// Machine listings (RFC 3659): the facts of an entry as MLSD and MLST send
// them, and the UTC time values of MDTM, MFMT and the "modify" fact.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "ftp/list_items.h"

namespace ftp {

// The facts this server sends, as FEAT lists them ("*": sent by default).
inline constexpr char kMachineFacts[] = "type*;size*;modify*;perm*;unique*;";

// A set of facts, one bit each; a session shows the set OPTS MLST chose.
enum Fact : unsigned { kFactType = 1, kFactSize = 2, kFactModify = 4, kFactPerm = 8, kFactUnique = 16 };
inline constexpr unsigned kAllFacts = 31;
// OPTS MLST's list "size;Type;": the facts of this server it names, in any
// case; names it does not know are passed over (RFC 3659).
unsigned ParseFactList(std::string_view list);
// "type;size;": the set as OPTS MLST answers it.
std::string FactListText(unsigned facts);

// "YYYYMMDDHHMMSS" in UTC.
std::string TimeVal(std::time_t time);
// Reads a time value in UTC, with or without a fraction of a second (which
// is dropped); nothing unless it is a real date and time of day.
std::optional<std::time_t> ParseTimeVal(std::string_view text);

// "type=file;size=5;modify=20240102030405;perm=r; " for the entry: the
// chosen facts that it has, each followed by ";", then one blank; the name
// follows it.
std::string FactsOf(const TFTPListItem& item, unsigned facts = kAllFacts);

}  // namespace ftp
