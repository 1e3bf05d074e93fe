#include "app/dns_sd_announcement.h"

#ifdef AMBREL_HAVE_AVAHI
#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <string>
#endif

namespace app {

#ifdef AMBREL_HAVE_AVAHI

// Lives on the Avahi poll thread once that runs: every callback comes there.
struct DnsSdAnnouncement::State {
  uint16_t port = 0;
  uint16_t webPort = 0;  // 0: no web side
  bool https = false;
  std::string name;  // the service's name, changed when another host has it
  AvahiThreadedPoll* poll = nullptr;
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;
  bool connecting = false;  // inside avahi_client_new, which frees a client it fails to make
};

namespace {

using State = DnsSdAnnouncement::State;

void ClientChanged(AvahiClient* client, AvahiClientState client_state, void* data);

void TakeAlternativeName(State& state) {
  char* alternative = avahi_alternative_service_name(state.name.c_str());
  state.name = alternative;
  avahi_free(alternative);
}

void Register(State& state);

void GroupChanged(AvahiEntryGroup* group, AvahiEntryGroupState group_state, void* data) {
  auto& state = *static_cast<State*>(data);
  state.group = group;  // the first call may come before avahi_entry_group_new returns
  if (group_state != AVAHI_ENTRY_GROUP_COLLISION) return;
  TakeAlternativeName(state);
  avahi_entry_group_reset(group);
  Register(state);
}

int AddService(State& state, const char* type, uint16_t port) {
  return avahi_entry_group_add_service(state.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                       state.name.c_str(), type, nullptr, nullptr, port, "path=/", nullptr);
}

void Register(State& state) {
  if (state.group == nullptr) state.group = avahi_entry_group_new(state.client, GroupChanged, &state);
  if (state.group == nullptr || !avahi_entry_group_is_empty(state.group)) return;
  if (state.name.empty()) state.name = std::string("Ambrel FTP Server on ") + avahi_client_get_host_name(state.client);
  int error = 0;
  for (;;) {
    error = AddService(state, "_ftp._tcp", state.port);
    if (error == AVAHI_OK && state.webPort != 0)
      error = AddService(state, state.https ? "_https._tcp" : "_http._tcp", state.webPort);
    if (error != AVAHI_ERR_COLLISION) break;
    TakeAlternativeName(state);  // a service of this host has the name
    avahi_entry_group_reset(state.group);
  }
  if (error == AVAHI_OK) avahi_entry_group_commit(state.group);
}

// A client that waits for the daemon rather than failing without it.
void Connect(State& state) {
  int error = 0;
  state.connecting = true;
  state.client = avahi_client_new(avahi_threaded_poll_get(state.poll), AVAHI_CLIENT_NO_FAIL, ClientChanged,
                                  &state, &error);
  state.connecting = false;
}

void ClientChanged(AvahiClient* client, AvahiClientState client_state, void* data) {
  auto& state = *static_cast<State*>(data);
  state.client = client;  // the first call comes before avahi_client_new returns
  switch (client_state) {
    case AVAHI_CLIENT_S_RUNNING:
      Register(state);
      break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
      // The host's own name changes; announce again once it is settled.
      if (state.group != nullptr) avahi_entry_group_reset(state.group);
      break;
    case AVAHI_CLIENT_FAILURE:
      // The daemon went away: start over and wait for it to come back.
      if (state.connecting || avahi_client_errno(client) != AVAHI_ERR_DISCONNECTED) break;
      avahi_client_free(client);
      state.client = nullptr;
      state.group = nullptr;  // freed with its client
      Connect(state);
      break;
    case AVAHI_CLIENT_CONNECTING:
      break;
  }
}

}  // namespace

DnsSdAnnouncement::DnsSdAnnouncement(uint16_t port, uint16_t web_port, bool https)
    : state_(std::make_unique<State>()) {
  state_->port = port;
  state_->webPort = web_port;
  state_->https = https;
  state_->poll = avahi_threaded_poll_new();
  if (state_->poll == nullptr) return;
  Connect(*state_);
  if (state_->client == nullptr) {  // no message bus: nothing to wait for
    avahi_threaded_poll_free(state_->poll);
    state_->poll = nullptr;
    return;
  }
  avahi_threaded_poll_start(state_->poll);
}

DnsSdAnnouncement::~DnsSdAnnouncement() {
  if (state_->poll == nullptr) return;
  avahi_threaded_poll_stop(state_->poll);
  if (state_->client != nullptr) avahi_client_free(state_->client);  // withdraws the announcement
  avahi_threaded_poll_free(state_->poll);
}

#else

struct DnsSdAnnouncement::State {};

DnsSdAnnouncement::DnsSdAnnouncement(uint16_t, uint16_t, bool) {}

DnsSdAnnouncement::~DnsSdAnnouncement() = default;

#endif

}  // namespace app
