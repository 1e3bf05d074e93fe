#pragma once
// The product's web site and the pages the program opens on it.
#include <QString>

namespace gui {

inline constexpr char kWebSite[] = "https://ambrel-ftp.example.org/";

inline QString HomePage() { return QString::fromLatin1(kWebSite); }
inline QString FeedbackPage() { return HomePage() + QStringLiteral("feedback.html"); }
inline QString ForumPage() { return HomePage() + QStringLiteral("forum/"); }

}  // namespace gui
