/*
 * Builds libmicrohttpd responses and queues them. SendNote wraps a message in a page and passes it
 * to SendPage; SendPage and SendRedirect create a response and end in Queue. A response that could
 * not be created gives MHD_NO, on which libmicrohttpd closes the connection.
 */
#include "web/responses.h"

#include "web/page_frame.h"

namespace web {

namespace {

std::string StatusLine(unsigned status) {
  const char* reason = MHD_get_reason_phrase_for(status);
  return std::to_string(status) + " " + (reason ? reason : "");
}

}  // namespace

// Takes over the caller's reference to response, which must not be used afterwards. libmicrohttpd
// holds its own reference to a queued response until it is done with it; if queuing fails, the
// destroy here frees it.
MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
  if (!response) return MHD_NO;
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued;
}

MHD_Result SendPage(MHD_Connection* connection, unsigned status, const std::string& html) {
  // The copy is needed because html may be gone before the connection sends it.
  MHD_Response* response =
      MHD_create_response_from_buffer(html.size(), const_cast<char*>(html.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=utf-8");
  MHD_add_response_header(response, "Content-Security-Policy", kPagePolicy);
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  return Queue(connection, status, response);
}

MHD_Result SendNote(MHD_Connection* connection, unsigned status, std::string_view message) {
  const std::string body = "<p>" + EscapeHtml(message) + "</p><p><a href=\"/\">/</a></p>\n";
  return SendPage(connection, status, PageFrame(StatusLine(status), body));
}

MHD_Result SendRedirect(MHD_Connection* connection, unsigned status, const std::string& location) {
  MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION, location.c_str());
  return Queue(connection, status, response);
}

}  // namespace web
