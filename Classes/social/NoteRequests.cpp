/*
 * Turns each action on notes, favourites and blocks into one numbered request with a small body,
 * sent through requestWithIndicator. The reply comes back to a lambda that owns the caller's
 * callback, picks out what that callback wants and passes it on; an empty callback is allowed. The
 * adapters plain and withAnswer serve the requests that return no list. Nothing is kept here
 * between calls, so callers update their own lists.
 */
#include "social/NoteRequests.h"

#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "state/UserDataManager.h"

namespace notes {

namespace {

// The last resort of senderGangster, when neither the chosen leader nor the stored one has a table
// row.
constexpr int firstGangster = 100010001;

using Reply = RequestPort::Reply;

/// Answers `done` with the request's success alone.
Reply plain(std::function<void(bool)> done)
{
    return [done = std::move(done)](int, bool ok, const engine::ValueMap&) {
        if (done)
            done(ok);
    };
}

// Hands on the reply's "ret" as well. A failed request gives 0, which a reply that went through
// can also hold, so callers must look at `ok` first.
Reply withAnswer(std::function<void(bool, int)> done)
{
    return [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
        if (done)
            done(ok, ok ? intOf(reply, "ret") : 0);
    };
}

} // namespace

// The count is the total of the whole box, which the pager needs, while the notes are one page:
// the third page asks with skip 20. A failure gives 0 and no notes.
void fetchBox(engine::Node* host, Box box, int skip, std::function<void(bool, int, std::vector<stNoteInfo>)> done)
{
    requestWithIndicator(host, box == Box::inbox ? noteRequest::inbox : noteRequest::sent, {{"skip", skip}},
                         [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             if (done)
                                 done(ok, ok ? intOf(reply, "count") : 0,
                                      ok ? notesIn(reply) : std::vector<stNoteInfo>{});
                         });
}

void deleteNotes(engine::Node* host, Box box, const std::string* fuid, std::function<void(bool)> done)
{
    engine::ValueMap body;
    // Without `fuid` the key is left out altogether, and that asks for the whole box to be
    // emptied. A null pointer passed by mistake therefore deletes everything, not nothing.
    if (fuid)
        body["fuid"] = *fuid;
    requestWithIndicator(host, box == Box::inbox ? noteRequest::inboxDelete : noteRequest::sentDelete, std::move(body),
                         plain(std::move(done)));
}

int senderGangster()
{
    UserDataManager* user = UserDataManager::getInstance();
    // The map is keyed by the owned leader's uid, but a note carries the table id, hence the step
    // through the row. An entry may be there with no record or no row, so both are checked before
    // use.
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    if (owned != UserDataManager::mapGangsterData.end() && owned->second && owned->second->row)
        return owned->second->row->id;
    if (const stGangster* row = DataLoader::getInstance()->getGangsterData(user->getMainGster()))
        return row->id;
    return firstGangster;
}

void sendNote(engine::Node* host, const stNoteUserInfo& to, const std::string& text,
              std::function<void(bool, int)> done)
{
    requestWithIndicator(host, noteRequest::send,
                         noteBody(to, senderGangster(), UserDataManager::getInstance()->getNickName(), text),
                         withAnswer(std::move(done)));
}

void fetchFavourites(engine::Node* host, std::function<void(bool, std::map<int, stNoteUserInfo>)> done)
{
    requestWithIndicator(host, noteRequest::favourites, {},
                         [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             // The reply is read whatever `ok` says, so an empty map alone does
                             // not tell a failure from an empty list.
                             if (done)
                                 done(ok, favouritesIn(reply));
                         });
}

void addFavourite(engine::Node* host, int uid, std::function<void(bool, int)> done)
{
    requestWithIndicator(host, noteRequest::addFavourite, {{"zuid", uid}}, withAnswer(std::move(done)));
}

void removeFavourite(engine::Node* host, int uid, std::function<void(bool)> done)
{
    requestWithIndicator(host, noteRequest::removeFavourite, {{"zuid", uid}}, plain(std::move(done)));
}

void searchPlayers(engine::Node* host, const std::string& keyword,
                   std::function<void(bool, std::vector<stNoteUserInfo>)> done)
{
    // Trims the keyword but does not check its length; asking isSearchable first is up to the
    // caller.
    requestWithIndicator(host, noteRequest::search, {{"keyword", trimmedKeyword(keyword)}},
                         [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             if (done)
                                 done(ok, playersIn(reply));
                         });
}

void fetchBlocks(engine::Node* host, std::function<void(bool, std::map<int, stNoteBan>)> done)
{
    requestWithIndicator(host, noteRequest::blocks, {},
                         [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             if (done)
                                 done(ok, blocksIn(reply));
                         });
}

void blockPlayer(engine::Node* host, int uid, const std::string& name, std::function<void(bool, int)> done)
{
    // The name travels with the uid under the same two keys that blocksIn reads back from the
    // block list.
    requestWithIndicator(host, noteRequest::block, {{"buid", uid}, {"bname", name}}, withAnswer(std::move(done)));
}

void unblockPlayer(engine::Node* host, int uid, std::function<void(bool)> done)
{
    // Only success comes back, so the caller takes the player off its own list.
    requestWithIndicator(host, noteRequest::unblock, {{"buid", uid}}, plain(std::move(done)));
}

} // namespace notes
