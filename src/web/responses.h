#pragma once
// Answers queued on a libmicrohttpd connection: pages, short notes with a
// status, redirects. Every page carries the headers that keep it to itself
// (no outside resources, no framing, no sniffing, no caching).
#include <microhttpd.h>

#include <string>
#include <string_view>

namespace web {

// A page (html) with status.
MHD_Result SendPage(MHD_Connection* connection, unsigned status, const std::string& html);
// A page that only says message, with status; titled by the status line.
MHD_Result SendNote(MHD_Connection* connection, unsigned status, std::string_view message);
// 303 See Other (after a form) or 301 to location (already encoded).
MHD_Result SendRedirect(MHD_Connection* connection, unsigned status, const std::string& location);
// Queues response with status and drops this side's reference to it.
MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response);

}  // namespace web
