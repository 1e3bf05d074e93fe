/*
 * Turns one share request into an edit of the share table and an answer with an exit code and a
 * text. Adding and deleting first change the table in memory through state.shares.Edit, then go
 * through SaveOrUndo, which writes the file and, if that fails, runs a second Edit to reverse the
 * first. Listing only goes through View and saves nothing. A refusal found before or inside the
 * first Edit returns without saving.
 */
#include "app/share_edits.h"

#include <cstdio>

#include "platform/case_fold.h"
#include "platform/folder_exists.h"
#include "shares/share_naming.h"
#include "texts/texts.h"

namespace app {

namespace {

using platform::InstanceAnswer;
using shares::VirtualDIR;
using shares::VirtualDIRItem;

InstanceAnswer Refused(std::string why) { return {1, std::move(why)}; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// VD_FULLCONTROL alone decides the first words: a share with VD_READ as well is still told as
// "full control".
std::string Rights(uint32_t flags) {
  std::string rights = flags & shares::VD_FULLCONTROL ? "full control" : "read only";
  if (flags & shares::VD_HIDDEN) rights += ", hidden";
  if (flags & shares::VD_DISABLED) rights += ", disabled";
  return rights;
}

int FindShareNamed(const VirtualDIR& table, const std::string& name) {
  for (uint32_t i = 0; i < table.count(); ++i)
    if (platform::CompareNoCase(table.items()[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

// Saves the table, or takes the change back with undo when that fails.
InstanceAnswer SaveOrUndo(AppState& state, InstanceAnswer done, const std::function<void(VirtualDIR&)>& undo) {
  const std::string error = state.TrySaveShares();
  if (error.empty()) return done;
  // The table in memory is already changed here; without the undo it would hold what the file
  // lacks.
  state.shares.Edit(undo);
  return Refused(error + "\nNothing was changed.");
}

InstanceAnswer AddShare(AppState& state, const ShareRequest& request) {
  const std::string& folder = request.folder;
  if (std::string why = FolderAddRefusal(state, folder); !why.empty()) return Refused(why);
  const std::string derived = shares::DeriveShareName(folder);
  const uint32_t flags = request.fullControl ? shares::VD_READ | shares::VD_FULLCONTROL : shares::VD_READ;
  std::string name;
  // The name is picked, checked and added within one Edit, so the checks see the very table the
  // share goes into. An empty string means the share was added.
  std::string refusal = state.shares.Edit([&](VirtualDIR& t) -> std::string {
    // A name given on purpose is kept or refused; a derived one gives way.
    name = request.name.empty() ? shares::FreeShareName(t, derived) : request.name;
    if (shares::ShareNameTaken(t, name)) return "The share name " + Quoted(name) + " is empty or already in use.";
    if (!shares::ShareNameUsable(name)) return Quoted(name) + ": " + texts::Text(texts::TextKey::msgBadShareName);
    if (!t.Add(name, folder, flags)) return "The share cannot be stored (name or path too long, or the table is full).";
    return {};
  });
  if (!refusal.empty()) return Refused(refusal);
  std::string said = "Shared " + folder + " as " + Quoted(name) + " (" + Rights(flags) + ").";
  // Tells the person why the share did not get the name its folder suggests.
  if (request.name.empty() && name != derived) said += " The name " + Quoted(derived) + " is in use.";
  // The undo looks the share up by name when it runs, so no index has to stay valid between the
  // two edits.
  return SaveOrUndo(state, {0, said}, [&](VirtualDIR& t) { t.Delete(FindShareNamed(t, name)); });
}

// Deletes the share at the index that find gives, and saves.
InstanceAnswer DeleteShare(AppState& state, const std::function<int(const VirtualDIR&)>& find,
                           const std::string& not_found) {
  std::optional<VirtualDIRItem> gone = state.shares.Edit([&](VirtualDIR& t) -> std::optional<VirtualDIRItem> {
    const int index = find(t);
    if (index < 0) return std::nullopt;
    // Copied before Delete takes the entry out: the answer needs its path and name, and the undo
    // needs the whole item to restore it.
    VirtualDIRItem share = t.items()[index];
    t.Delete(index);
    return share;
  });
  if (!gone) return Refused(not_found);
  return SaveOrUndo(state, {0, "Stopped sharing " + gone->path + " (" + Quoted(gone->name) + ")."},
                    [&](VirtualDIR& t) { t.Restore(*gone); });
}

InstanceAnswer ListShares(const AppState& state) {
  return {0, state.shares.View([](const VirtualDIR& t) {
            std::string list;
            // One line for each share, with tabs between name, path and rights. An empty table
            // gives an empty text, for which PrintAnswer prints nothing.
            for (uint32_t i = 0; i < t.count(); ++i)
              list += t.items()[i].name + "\t" + t.items()[i].path + "\t" + Rights(t.items()[i].flags) + "\n";
            return list;
          })};
}

}  // namespace

std::string FolderAddRefusal(const AppState& state, const std::string& folder) {
  if (!platform::FolderExists(folder)) return "Folder not exists: " + folder;
  const bool shared =
      state.shares.View([&](const VirtualDIR& t) { return shares::FindShareOfFolder(t, folder) >= 0; });
  return shared ? "Folder already shared: " + folder : std::string();
}

platform::InstanceAnswer ApplyShareRequest(AppState& state, const ShareRequest& request) {
  using Verb = ShareRequest::Verb;
  switch (request.verb) {
    case Verb::kAdd:
    case Verb::kAddShare:
      return AddShare(state, request);
    case Verb::kDelete:
      return DeleteShare(
          state, [&](const VirtualDIR& t) { return shares::FindShareOfFolder(t, request.folder); },
          "Folder not shared: " + request.folder);
    case Verb::kRemoveShare:
      return DeleteShare(
          state,
          [&](const VirtualDIR& t) {
            // The name wins over the folder. If "Music" names one share and is also a folder
            // shared under another name, the share named "Music" goes.
            const int named = FindShareNamed(t, request.name);
            return named >= 0 ? named : shares::FindShareOfFolder(t, request.folder);
          },
          "No share is named " + Quoted(request.name) + " or shares that folder.");
    case Verb::kListShares:
      return ListShares(state);
    case Verb::kShow:
      // Nothing to change or list: the answer is a default one.
      break;
  }
  return {};
}

bool ChangesShares(const ShareRequest& request) {
  return request.verb != ShareRequest::Verb::kShow && request.verb != ShareRequest::Verb::kListShares;
}

void ReportHandedChange(AppState& state, const std::string& what) {
  const std::string line = "At a later start's request: " + what;
  std::printf("%s\n", line.c_str());
  // Standard output is buffered in blocks when it is no terminal, so without the flush the line
  // could wait there for long.
  std::fflush(stdout);
  state.log.WriteLogLine(state.config, "local", line);
}

}  // namespace app
