#pragma once

#include "engine/files/Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The notes' requests, by number.
namespace noteRequest {
inline constexpr int inbox = 7601;
inline constexpr int inboxDelete = 7602;
inline constexpr int sent = 7603;
inline constexpr int sentDelete = 7604;
inline constexpr int send = 7605;
inline constexpr int favourites = 7606;
inline constexpr int addFavourite = 7607;
inline constexpr int removeFavourite = 7608;
inline constexpr int search = 7609;
inline constexpr int blocks = 7610;
inline constexpr int block = 7611;
inline constexpr int unblock = 7612;
} // namespace noteRequest

/// One note of the inbox or the sent box; the other player is the sender in the one and the recipient in the other.
struct stNoteInfo {
    /// The key of a single delete.
    std::string fuid;
    int suid = 0;
    std::string sname;
    /// The other player's leader, a gangster table id.
    int maingster = 0;
    std::string text;
    /// Grows with every note the server takes; the inbox marks notes above the last one the player saw.
    std::int64_t noteTmIdx = 0;
    std::string tm;
    /// Minutes since it was sent.
    int min = 0;
};

/// A player of the search and of the favourites.
struct stNoteUserInfo {
    int uid = 0;
    std::string name;
    int guid = 0;
    /// Empty or "-" without a guild.
    std::string gname;
    int maingster = 0;
    /// The rank in the guild; 1 to 5 have names.
    int grade = 0;
    std::int64_t power = 0;
    int gster = 0;
    int tool = 0;
};

/// A player on the block list.
struct stNoteBan {
    int buid = 0;
    std::string bname;
    std::string tm;
    int min = 0;
};

/// The records of a reply's "list", in its order; the maps keep the first of a repeated player.
std::vector<stNoteInfo> notesIn(const engine::ValueMap& reply);
std::vector<stNoteUserInfo> playersIn(const engine::ValueMap& reply);
std::map<int, stNoteUserInfo> favouritesIn(const engine::ValueMap& reply);
std::map<int, stNoteBan> blocksIn(const engine::ValueMap& reply);

/// The body of a note from the player to `to`.
engine::ValueMap noteBody(const stNoteUserInfo& to, int senderGangster, const std::string& senderName,
                          const std::string& text);

/// A search text with the blanks at both ends taken off; it is sent only when longer than two bytes.
std::string trimmedKeyword(const std::string& typed);
bool isSearchable(const std::string& keyword);

/// The guild grade as the rows show it: its name for 1 to 5, else "-", and "-" without a guild.
std::string gradeText(const stNoteUserInfo& player);

/// Where a box stands: the page asked for, the page shown and the count of the last fill. A failed request puts the
/// page asked for back to the page shown, so that the label, the arrows and the notes always agree.
class NotePager {
public:
    static constexpr int pageSize = 10;
    enum Direction { none = 0, previous = 1, next = 2 };

    /// From the first page again: entering the tab, or after a note sent from it.
    void restart();
    /// One page back or on.
    void turn(Direction direction);
    /// The same page again, after a delete.
    void again() { direction = none; }
    /// The box filled from a reply with `count` notes in all.
    void filled(int count);
    /// The request failed: nothing moved.
    void failed();

    /// The "skip" of the request.
    int skip() const { return index * pageSize; }
    int shownPage() const { return shown; }
    /// Ten notes make two pages, as the game has always counted.
    int totalPages() const { return count / pageSize + 1; }
    bool canGoBack() const { return shown > 1; }
    bool canGoOn() const { return shown < totalPages(); }
    /// Whether any reply has filled the box yet.
    bool everFilled() const { return lastFilled > 0; }

private:
    int index = 0;
    int shown = 0;
    int lastFilled = 0;
    int count = 0;
    Direction direction = previous;
};
