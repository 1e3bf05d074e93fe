/*
 * Builds the password form, with the texts in it escaped, and wraps it in the shared page frame.
 */
#include "web/login_page.h"

#include "texts/texts.h"
#include "web/page_frame.h"

namespace web {

std::string LoginPage(const std::string& notice) {
  using texts::Text;
  using texts::TextKey;
  std::string body;
  if (!notice.empty()) body += "<p class=\"error\" role=\"alert\">" + EscapeHtml(notice) + "</p>";
  // The relative action posts back to the same path with login=1 as the query, so the path is
  // still known once the password is accepted.
  body += "<form method=\"post\" action=\"?login=1\" enctype=\"multipart/form-data\">"
          "<input type=\"password\" name=\"password\" autocomplete=\"current-password\" required autofocus "
          "aria-label=\"" + EscapeHtml(Text(TextKey::msgPassword)) + "\" placeholder=\"" +
          EscapeHtml(Text(TextKey::msgPassword)) + "\"><button>" + EscapeHtml(Text(TextKey::msgWebLogIn)) +
          "</button></form>\n";
  // The title goes in unescaped because PageFrame escapes it.
  return PageFrame(Text(TextKey::msgWebPasswordPrompt), body);
}

}  // namespace web
