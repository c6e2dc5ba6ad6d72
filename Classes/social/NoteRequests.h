#pragma once

#include "social/NoteRecords.h"

#include <functional>

namespace engine {
class Node;
}

/// The notes' requests, each behind the waiting indicator on `host`, each answering its callback once with whether
/// the request went through and what the reply holds. A callback runs whether or not the host still stands.
namespace notes {

enum class Box { inbox, sent };

void fetchBox(engine::Node* host, Box box, int skip,
              std::function<void(bool ok, int count, std::vector<stNoteInfo> notes)> done);
/// Deletes one note of the box, or all of them without `fuid`.
void deleteNotes(engine::Node* host, Box box, const std::string* fuid, std::function<void(bool ok)> done);
/// Sends `text` to `to` from the player's nickname and leader; `ret` -1 blocked, 0 refused, else sent.
void sendNote(engine::Node* host, const stNoteUserInfo& to, const std::string& text,
              std::function<void(bool ok, int ret)> done);
void fetchFavourites(engine::Node* host, std::function<void(bool ok, std::map<int, stNoteUserInfo>)> done);
/// `ret` 0 the list is full, -1 refused, else added.
void addFavourite(engine::Node* host, int uid, std::function<void(bool ok, int ret)> done);
void removeFavourite(engine::Node* host, int uid, std::function<void(bool ok)> done);
void searchPlayers(engine::Node* host, const std::string& keyword,
                   std::function<void(bool ok, std::vector<stNoteUserInfo>)> done);
void fetchBlocks(engine::Node* host, std::function<void(bool ok, std::map<int, stNoteBan>)> done);
/// `ret` 1 blocked now, else blocked already.
void blockPlayer(engine::Node* host, int uid, const std::string& name, std::function<void(bool ok, int ret)> done);
void unblockPlayer(engine::Node* host, int uid, std::function<void(bool ok)> done);

/// The leader a note names as its sender's: the chosen leader's table row, else the stored one, else the first.
int senderGangster();

} // namespace notes
