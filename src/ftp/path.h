#pragma once
#include <string>

namespace ftp {

// Joins a command's argument to the working directory and normalises the
// result: empty and "." components go, a whole ".." component climbs one
// level (never above the root), and no delimiter trails it except the root's.
// Absolute arguments are normalised the same way.
std::string ResolveFtpPath(const std::string& base, const std::string& arg, char d);

// LIST and NLST: option words ("-a", "-la", ...) in front of the path are
// dropped, as clients send them whatever the server's system.
std::string DropListOptions(const std::string& params);

// Whether those option words ask for every entry, hidden ones included
// ("-a", "-la", "-A").
bool ListOptionsShowAll(const std::string& params);

// LIST: cuts a trailing "-la" off a path longer than that.
std::string& StripListOption(std::string& path);

}  // namespace ftp
