/*
 * Reads the note server's replies into plain records, builds the body of an outgoing note, and
 * keeps the arithmetic of a box's pages. The four readers take their rows from the reply's "list"
 * through listOf. The pager works in rounds: restart, turn or again sets what to ask for, skip
 * gives the request its offset, and filled or failed closes the round.
 */
#include "social/NoteRecords.h"

#include "app/ScreenTools.h"

#include <algorithm>

namespace {

constexpr int highestGrade = 5;
constexpr std::size_t shortestKeyword = 3;

const engine::ValueVector& listOf(const engine::ValueMap& reply)
{
    return engine::valueAt(reply, "list").asValueVector();
}

stNoteUserInfo playerOf(const engine::ValueMap& row)
{
    return {.uid = intOf(row, "uid"),
            .name = textIn(row, "name"),
            .guid = intOf(row, "guid"),
            .gname = textIn(row, "gname"),
            .maingster = intOf(row, "maingster"),
            .grade = intOf(row, "grade"),
            .power = int64Of(row, "power"),
            .gster = intOf(row, "gster"),
            .tool = intOf(row, "tool")};
}

} // namespace

std::vector<stNoteInfo> notesIn(const engine::ValueMap& reply)
{
    std::vector<stNoteInfo> notes;
    for (const engine::Value& each : listOf(reply)) {
        const engine::ValueMap& row = each.asValueMap();
        notes.push_back({.fuid = textIn(row, "fuid"),
                         .suid = intOf(row, "suid"),
                         .sname = textIn(row, "sname"),
                         .maingster = intOf(row, "maingster"),
                         .text = textIn(row, "text"),
                         .noteTmIdx = int64Of(row, "noteTmIdx"),
                         .tm = textIn(row, "tm"),
                         .min = intOf(row, "min")});
    }
    return notes;
}

std::vector<stNoteUserInfo> playersIn(const engine::ValueMap& reply)
{
    std::vector<stNoteUserInfo> players;
    for (const engine::Value& each : listOf(reply))
        players.push_back(playerOf(each.asValueMap()));
    return players;
}

std::map<int, stNoteUserInfo> favouritesIn(const engine::ValueMap& reply)
{
    std::map<int, stNoteUserInfo> favourites;
    for (const engine::Value& each : listOf(reply)) {
        stNoteUserInfo player = playerOf(each.asValueMap());
        // The move is only a cast until the map takes the value, and the uid is a plain int, so
        // the key is still right.
        favourites.try_emplace(player.uid, std::move(player));
    }
    return favourites;
}

std::map<int, stNoteBan> blocksIn(const engine::ValueMap& reply)
{
    std::map<int, stNoteBan> blocks;
    for (const engine::Value& each : listOf(reply)) {
        const engine::ValueMap& row = each.asValueMap();
        const int uid = intOf(row, "buid");
        blocks.try_emplace(uid, stNoteBan{uid, textIn(row, "bname"), textIn(row, "tm"), intOf(row, "min")});
    }
    return blocks;
}

engine::ValueMap noteBody(const stNoteUserInfo& to, int senderGangster, const std::string& senderName,
                          const std::string& text)
{
    // The keys "name" and "maingster" carry the sender here, while the recipient's fields of the
    // same names go out as "sname" and "smaingster".
    return {{"name", senderName}, {"maingster", senderGangster}, {"suid", to.uid},
            {"sname", to.name},   {"smaingster", to.maingster},  {"text", text}};
}

std::string trimmedKeyword(const std::string& typed)
{
    // Only spaces count as blanks. For "  ab " first is 2 and the last letter is at 3, so 3 - 2 +
    // 1 = 2 bytes are kept; a text of spaces alone gives an empty keyword.
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return typed.substr(first, typed.find_last_not_of(' ') - first + 1);
}

bool isSearchable(const std::string& keyword)
{
    // The size is in bytes, not letters: "ab" is too short, while one character of three UTF-8
    // bytes passes.
    return keyword.size() >= shortestKeyword;
}

std::string gradeText(const stNoteUserInfo& player)
{
    if (player.gname.empty() || player.gname == "-" || player.grade < 1 || player.grade > highestGrade)
        return "-";
    return textOf("#GuildGrade_" + std::to_string(player.grade));
}

void NotePager::restart()
{
    direction = next;
    shown = 0;
    index = 0;
}

// Moves only the page asked for; the page shown waits for the reply. Turning back at index 0 stays
// there, so the skip cannot go negative.
void NotePager::turn(Direction toward)
{
    direction = toward;
    index = std::max(0, index + (toward == next ? 1 : -1));
}

// Moves the page shown one step in the stored direction and derives the index from it, so a turn
// must be answered before the next one. From page 1, turn(next) asks with skip 10; a total of 25
// then gives page 2 of 3.
void NotePager::filled(int total)
{
    if (direction == next)
        ++shown;
    else if (direction == previous)
        --shown;
    // After a failed first request, again() leaves shown at 0 with no direction, and this lifts it
    // to the first page.
    shown = std::max(shown, 1);
    count = std::max(total, 0);
    lastFilled = shown;
    index = shown - 1;
}

// A restart has already zeroed shown, so the page comes from lastFilled: after page 3 it is 3
// again, with index 2.
void NotePager::failed()
{
    shown = lastFilled;
    index = std::max(0, lastFilled - 1);
    direction = none;
}
