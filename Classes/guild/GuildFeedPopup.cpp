/*
 * Shows the guild's post board one page at a time and sends the player's posts, edits, deletions,
 * likes and translations. Each page request ends in applyList(), which replaces the feed vector
 * and has dataSet() spread it over a pool of reusable rows. Rows keep a post's id instead of a
 * pointer, and replies look up both post and row by that id, since the page may have changed while
 * they were under way. Replies reach the popup through the static layer, which is null once it is
 * destroyed. Leaving the board stores the newest post index seen, which decides what counts as new
 * on the next visit.
 */
#include "guild/GuildFeedPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/PostBoard.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float minimumDataSize = 14;
constexpr float rowFontSize = 24;
constexpr float touchedScale = 1.5f;
constexpr float messageHeight = 350;
/// Times are shown as the server writes them in this language, and as time passed in every other.
constexpr int serverTimeLanguage = 8;
// The icon tells which text is on show: this one goes with the translation, the other with the
// original.
constexpr std::string_view translatedIcon = "icon_tran.png";
constexpr std::string_view originalIcon = "icon_tran_origin.png";
/// The main gangster a post carries when the table has none of the player's.
constexpr int fallbackGangster = 100010001;

// A request can arrive well and still be refused: ok covers the exchange itself, a ret of 0 the
// server's refusal.
bool succeeded(bool ok, const engine::ValueMap& reply)
{
    return ok && intOf(reply, "ret") != 0;
}

int myGrade()
{
    return MainScene::layer ? MainScene::layer->guildSummary.grade : 0;
}

/// The index of the newest post read before, as the player state keeps it.
std::uint64_t lastReadIndex()
{
    const std::string stored = UserDataManager::getInstance()->getTmIdxMax();
    // from_chars leaves this 0 when the stored text is empty or does not start with a number, so
    // every post with a positive index then counts as new.
    std::uint64_t index = 0;
    std::from_chars(stored.data(), stored.data() + stored.size(), index);
    return index;
}

/// Grows the touched widget while the finger is on it; `tapped` runs on a finished touch.
void bindGrowingTouch(engine::Widget* target, engine::Widget* grown, std::function<void()> tapped)
{
    target->setTouchHandler([grown, tapped = std::move(tapped)](engine::Widget*, engine::TouchPhase phase) {
        switch (phase) {
        case engine::TouchPhase::Began: grown->setScale(touchedScale); break;
        case engine::TouchPhase::Cancelled: grown->setScale(1); break;
        // The scale is not reset here, so each handler must do it: most at once, the like icon
        // only when its reply comes.
        case engine::TouchPhase::Ended: tapped(); break;
        default: break;
        }
    });
}

} // namespace

stFeedData stFeedData::fromReply(const engine::ValueMap& entry)
{
    stFeedData post;
    post.fuid = textIn(entry, "fuid");
    post.uid = intOf(entry, "uid");
    post.name = textIn(entry, "name");
    post.maingster = intOf(entry, "maingster");
    post.maingster_r = intOf(entry, "maingster_r");
    post.grade = intOf(entry, "grade");
    post.text = textIn(entry, "text");
    post.tm = textIn(entry, "tm");
    // Read as 64 bits because it is compared with the 64-bit index of the last post read.
    post.tmIdx = int64Of(entry, "tmIdx");
    post.country = textIn(entry, "country");
    post.min = intOf(entry, "min");
    post.like = intOf(entry, "like");
    post.trans = textIn(entry, "trans");
    post.det = textIn(entry, "det");
    post.code = textIn(entry, "code");
    return post;
}

GuildFeedPopup* GuildFeedPopup::layer = nullptr;

engine::Ref<GuildFeedPopup> GuildFeedPopup::create()
{
    return engine::make<GuildFeedPopup>();
}

GuildFeedPopup::GuildFeedPopup()
{
    listAsLaidOut = true;
    // Request callbacks find the popup through this pointer and check it first, so they hold no
    // pointer to a popup that may be gone.
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildFeedPopup::~GuildFeedPopup()
{
    // If a newer popup has already taken the pointer, the older one must not clear it.
    if (layer == this)
        layer = nullptr;
}

int GuildFeedPopup::pageCount(int count)
{
    // Rounds up so that a part-filled last page counts: 20 posts give (20 + 9) / 10 = 2 pages, 21
    // posts give 30 / 10 = 3.
    return count <= 0 ? 0 : (count + postsPerPage - 1) / postsPerPage;
}

bool GuildFeedPopup::init()
{
    // The code below uses these nodes without further checks, so a layout that lacks one must stop
    // here.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    // Under the lobby raised as far as the name plate, the list gives way to fit above the tab bar.
    fitListAboveTabBar(scrollNode->child("panelBack"), containerSize.height);
    engine::Node* titleBack = scrollNode->child("titleBack");
    localFitHeightText(titleBack, "title", minimumLabelSize);
    arrows.left = titleBack->child<engine::Button>("leftButton");
    arrows.right = titleBack->child<engine::Button>("rightButton");
    for (engine::Button* button : {arrows.left, arrows.right})
        button->setZoomScale(-0.05f);
    arrows.left->onTap([this] { touchLeftButton(); });
    arrows.right->onTap([this] { touchRightButton(); });
    writeButton = scrollNode->child<engine::Button>("writeButton");
    writeButton->setZoomScale(-0.05f);
    writeButton->onTap([this] { touchWriteButton(); });
    localFitWidthText(writeButton, "label", minimumLabelSize);
    noData = localText(scrollNode, "noData");
    noData->setVisible(false);
    arrows.label = scrollNode->child<engine::Text>("countValue");
    localFontTTF(arrows.label);
    arrows.show(0, 0);

    // This row is the template that dataSet(int) clones, so its fonts and labels are prepared
    // before the first copy is made.
    localFontSystem(container->child<engine::Text>("name"));
    localFontSystem(container->child<engine::Text>("text"));
    localFontTTF(container->child<engine::Text>("grade"));
    localFontTTF(container->child<engine::Text>("tm"));
    localFitWidthText(container->child("modButton"), "label", minimumLabelSize);
    localFitWidthText(container->child("delButton"), "label", minimumLabelSize);
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    // The template also serves as row 0, so the pool is never empty and cloning starts with the
    // second post.
    auto first = std::make_unique<Container>();
    first->setWidget(this, container);
    rows.push_back(std::move(first));

    engine::Node* feedBack = listNode->child("feedBack");
    auto* feedButton = feedBack->child<engine::Button>("feedButton");
    feedButton->setZoomScale(-0.1f);
    feedButton->onTap([this] { touchFeedButton(); });
    localFitWidthText(feedButton, "label", minimumLabelSize);
    auto* feedInput = feedBack->child<engine::TextField>("feedInputPanel/feedInput");
    localFontSystem(feedInput);
    writer.bind(this, feedBack, feedInput);
    return true;
}

void GuildFeedPopup::onEnterFinished()
{
    // Must be set before reloadDataSet(), which sends it, and before rows are filled, which
    // compare it with the language of each post.
    langCode = AUtil::getCurrentLanguageCode();
    MainBottomLayer::onEnterFinished();
    // Hidden until the first reply, so the empty template row is not seen. applyList() shows it
    // again whether or not the request succeeded.
    scrollNode->setVisible(false);
    page = 0;
    shownPage = 0;
    filter = 0;
    reloadDataSet();
}

void GuildFeedPopup::reloadDataSet()
{
    // Page 0 is the first, so page 2 skips 20 posts and asks for the next 10. A uid2 of 0 means no
    // author filter.
    engine::ValueMap body{
        {"skip", page * postsPerPage}, {"limit", postsPerPage}, {"uid2", filter}, {"langCode", langCode}};
    requestWithIndicator(listNode, listRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (layer)
            layer->applyList(ok, reply);
    });
}

void GuildFeedPopup::applyList(bool ok, const engine::ValueMap& reply)
{
    // Cleared even when the request failed, so a failure shows an empty board. This also ends the
    // life of any pointer postOf() gave out.
    feed.clear();
    // A page that did not come leaves the page where the last list stood, so the arrows never lead below the first.
    if (ok)
        shownPage = page;
    else
        page = shownPage;
    if (ok) {
        // A refusal carries no list, and tells nothing of what was read.
        listRead = listRead || reply.contains("list");
        // The count covers the whole board and not just this page: 23 posts make 3 pages.
        arrows.show(page, pageCount(intOf(reply, "count")));
        if (const auto list = reply.find("list"); list != reply.end() && list->second.isVector())
            for (const engine::Value& entry : list->second.asValueVector())
                if (entry.isMap())
                    feed.push_back(stFeedData::fromReply(entry.asValueMap()));
    }
    scrollNode->setVisible(true);
    dataSet();
}

// Fills the rows in two steps: dataSet(int) first makes sure there are at least as many rows as
// posts, which is what keeps rows[i] in range, and then each row takes its post.
void GuildFeedPopup::dataSet()
{
    const int count = static_cast<int>(feed.size());
    noData->setVisible(count == 0);
    dataSet(count);
    for (std::size_t i = 0; i < feed.size(); ++i)
        rows[i]->dataSet(feed[i]);
    if (count > 0)
        listSlider.jumpTo(0);
}

void GuildFeedPopup::dataSet(int count)
{
    scrollView->setVisible(count > 0);
    // Rows are reused and never removed, so those left over from a longer page must be hidden.
    // Clearing the id keeps rowOf() from handing a late reply a row that no longer shows its post.
    for (const auto& row : rows) {
        row->widget->setVisible(false);
        row->fuid.clear();
    }
    if (count == 0)
        return;
    // The pool grows to the longest page so far: going from 1 row to a page of 10 clones 9, and a
    // later page of 4 clones none.
    while (static_cast<int>(rows.size()) < count) {
        engine::Ref<engine::Node> copy = engine::clone(container);
        scrollView->addChild(copy);
        auto added = std::make_unique<Container>();
        added->setWidget(this, copy);
        rows.push_back(std::move(added));
    }
    const float rowHeight = containerSize.height;
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, 10);
    const float firstY = layout.fit(*scrollView, count, rowHeight, containerPos.y);
    for (int i = 0; i < count; ++i)
        rows[static_cast<std::size_t>(i)]->widget->setPosition(containerPos.x, layout.rowY(firstY, i, rowHeight));
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
}

// Returns a pointer into feed, valid until the next applyList(), so it must be looked up again in
// each callback and not kept. An empty id, as unused rows have, finds nothing.
stFeedData* GuildFeedPopup::postOf(const std::string& fuid)
{
    const auto found = std::ranges::find(feed, fuid, &stFeedData::fuid);
    return fuid.empty() || found == feed.end() ? nullptr : &*found;
}

GuildFeedPopup::Container* GuildFeedPopup::rowOf(const std::string& fuid)
{
    for (const auto& row : rows)
        if (!fuid.empty() && row->fuid == fuid)
            return row.get();
    return nullptr;
}

void GuildFeedPopup::tell(std::string_view key)
{
    popupBottomModal(modalMessage, messageHeight, textOf(key), {}, {});
}

void GuildFeedPopup::touchWriteButton()
{
    playButton();
    // The panel is shared by new posts and edits; touchFeedButton() reads this mode to tell which
    // request to send, so it is set before the panel opens.
    writeMode = writeNew;
    editedFuid.clear();
    writer.open({});
}

// Sends what was typed, as an edit or a new post according to writeMode. The text is copied before
// the panel closes, and an empty text sends nothing and leaves the panel open.
void GuildFeedPopup::touchFeedButton()
{
    writer.keep();
    playButton();
    const std::string text = writer.text();
    if (text.empty())
        return;
    writer.close();
    // Copied into the callback, since the player may open the panel in the other mode before the
    // reply comes.
    const bool edit = writeMode == writeEdit;
    engine::ValueMap body{{"text", text}, {"langCode", langCode}};
    // An edit names just the post it changes; a new post also carries its author's name, main
    // gangster and grade.
    if (edit) {
        body["fuid"] = editedFuid;
    } else {
        const auto [row, rarity] = MainScene::mainGangsterShown();
        body["name"] = UserDataManager::getInstance()->getNickName();
        body["maingster_r"] = rarity;
        body["maingster"] = row ? row->id : fallbackGangster;
        body["grade"] = myGrade();
    }
    requestWithIndicator(listNode, edit ? editRequest : writeRequest, std::move(body),
                         [edit](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             if (!succeeded(ok, reply)) {
                                 layer->tell("#GuildModFail");
                                 return;
                             }
                             layer->tell(edit ? "#PostMod" : "#PostSucc");
                             // Posts are listed newest first, so a new one is found on the first
                             // page. An edit reloads the page the player is on.
                             if (!edit)
                                 layer->page = 0;
                             layer->reloadDataSet();
                         });
}

void GuildFeedPopup::touchLeftButton()
{
    playButton();
    if (page <= 0)
        return;
    // The page moves before its list has come; if the request fails, applyList() puts it back to
    // shownPage. The right arrow works the same way.
    --page;
    reloadDataSet();
}

void GuildFeedPopup::touchRightButton()
{
    playButton();
    ++page;
    reloadDataSet();
}

void GuildFeedPopup::onExitStarted()
{
    writer.leave();
    MainBottomLayer::onExitStarted();
}

void GuildFeedPopup::onExit()
{
    MainBottomLayer::onExit();
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showPanel();
    // Only a list that came says what was read: after none, the posts stay new. Another guild counts from its
    // own start, so the index may go down.
    if (listRead) {
        UserDataManager::getInstance()->setTmIdxMax(std::to_string(newestSeen));
        if (MainScene::layer)
            MainScene::layer->guildSummary.tmIdxMax = static_cast<std::uint64_t>(std::max<std::int64_t>(0, newestSeen));
    }
    // Comes last so that the lobby's mark is refreshed after the read index above has been
    // updated.
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showBoardMark();
}

// ---- Rows -------------------------------------------------------------------------------------------------------

void GuildFeedPopup::Container::setWidget(GuildFeedPopup* board, engine::Node* node)
{
    owner = board;
    widget = node;
    icon = widget->child<engine::ImageView>("iconBack/icon");
    newMark = widget->child("newMark");
    name = widget->child<engine::Text>("name");
    grade = widget->child<engine::Text>("grade");
    text = widget->child<engine::Text>("text");
    tm = widget->child<engine::Text>("tm");
    flag = widget->child<engine::ImageView>("flag");
    like = widget->child<engine::Widget>("like");
    likeCount = widget->child<engine::Text>("likeCount");
    tranButton = widget->child<engine::Button>("tranButton");
    modButton = widget->child<engine::Button>("modButton");
    delButton = widget->child<engine::Button>("delButton");
    for (engine::Button* button : {modButton, delButton})
        button->setZoomScale(-0.025f);
    modButton->onTap([this] { touchModButton(); });
    delButton->onTap([this] { touchDelButton(); });
    tranButton->onTap([this] { touchTranButton(); });
    // The time label is a second touch target for the translation. It stays touchable when the
    // button is hidden, which is why touchTranButton() tests translatable.
    tm->onTap([this] { touchTranButton(); });
    bindGrowingTouch(like, like, [this] { touchLikeButton(); });
    bindGrowingTouch(likeCount, likeCount, [this] {
        likeCount->setScale(1);
        touchLikeButton();
    });
    auto* iconButton = widget->child<engine::Widget>("iconBack");
    bindGrowingTouch(iconButton, iconButton, [this, iconButton] {
        iconButton->setScale(1);
        touchAuthor();
    });
    bindGrowingTouch(name, name, [this] {
        name->setScale(1);
        touchAuthor();
    });
}

stFeedData* GuildFeedPopup::Container::post() const
{
    return owner->postOf(fuid);
}

// Fills the row from a post that must already be in the owner's feed. The id is set first because
// showText() finds the post through it, and would otherwise show the text of the row's former post
// or none.
void GuildFeedPopup::Container::dataSet(stFeedData& shown)
{
    fuid = shown.fuid;
    if (const stGangster* main = DataLoader::getInstance()->getGangsterData(shown.maingster))
        icon->loadTexture(portraitOf(main, shown.maingster_r));
    name->setString(shown.name);
    AUtil::fitTextCustomSizeWidth(name, minimumDataSize);
    grade->setString(textOf("#GuildGrade_" + std::to_string(shown.grade)));
    tm->setString(DataLoader::getInstance()->language == serverTimeLanguage ? shown.tm
                                                                            : GameMaster::toStringTimeLeft(shown.min));
    AUtil::fitTextCustomSizeWidth(tm, minimumDataSize);
    if (!shown.country.empty())
        showFlag(flag, shown.country);

    // Authors may edit and delete their own posts; others may only delete, and only with a grade
    // of 2 or lower, as lower numbers rank higher.
    const bool own = shown.uid == ANetManager::getInstance()->userId;
    modButton->setEnabled(own);
    delButton->setEnabled(own || myGrade() <= moderatorGrade);
    widget->setVisible(true);
    // Pages may be opened in any order and older ones hold lower indices, so the maximum is kept
    // rather than the last value.
    owner->newestSeen = std::max(owner->newestSeen, shown.tmIdx);
    // With a stored index of 50, post 57 is marked and post 50 is not. The index is stored in
    // onExit(), so turning pages does not clear the marks. The test for a positive value comes
    // first because a negative one would turn into a huge number in the cast.
    newMark->setVisible(shown.tmIdx > 0 && static_cast<std::uint64_t>(shown.tmIdx) > lastReadIndex());
    likeCount->setString(shown.like == 0 ? std::string("-") : std::to_string(shown.like));

    // Three cases. With no detected language the post was never translated: show the original and
    // let a touch ask for a translation. If the detected language is the reader's own, or no
    // translation came, there is nothing to switch to. Otherwise the translation is shown first: a
    // post found to be "en" with a translation, read by a "ko" player, opens in Korean.
    if (shown.det.empty()) {
        tranButton->setVisible(true);
        tranButton->loadTextures(originalIcon);
        translatable = true;
        showText(false);
    } else if (shown.det == owner->langCode || shown.trans.empty()) {
        tranButton->setVisible(false);
        translatable = false;
        showText(false);
    } else {
        tranButton->setVisible(true);
        tranButton->loadTextures(translatedIcon);
        translatable = true;
        showText(true);
    }
}

void GuildFeedPopup::Container::showText(bool translated)
{
    const stFeedData* shown = post();
    if (!shown)
        return;
    translationShown = translated;
    // Back to full size before fitting, as the row may still have the reduced size that a longer
    // text needed.
    text->setFontSize(rowFontSize);
    text->setString(translated ? shown->trans : shown->text);
    AUtil::fitTextCustomSizeHeight(text, minimumDataSize);
}

void GuildFeedPopup::Container::touchTranButton()
{
    stFeedData* shown = post();
    if (!translatable || !shown)
        return;
    playButton();
    // A known language means the translation is already here, so the touch switches between the
    // two texts without a request. The icon is chosen from the state before the switch, hence the
    // reversed order.
    if (!shown->det.empty()) {
        tranButton->loadTextures(translationShown ? originalIcon : translatedIcon);
        showText(!translationShown);
        return;
    }
    requestWithIndicator(owner->listNode, translateRequest, {{"fuid", fuid}, {"langCode", owner->langCode}},
                         [fuid = fuid](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer || !succeeded(ok, reply))
                                 return;
                             stFeedData* translated = layer->postOf(fuid);
                             if (!translated)
                                 return;
                             // Stored in the post before showText() reads it, and stored even when
                             // no row is found for it.
                             translated->trans = textIn(reply, "trans");
                             translated->det = textIn(reply, "det");
                             if (Container* row = layer->rowOf(fuid)) {
                                 row->tranButton->loadTextures(translatedIcon);
                                 row->showText(true);
                             }
                         });
}

void GuildFeedPopup::Container::touchLikeButton()
{
    playButton();
    // Without a post no request is sent and no reply will shrink the icon, so it is done here.
    if (!post()) {
        like->setScale(1);
        return;
    }
    requestWithIndicator(owner->listNode, likeRequest, {{"fuid", fuid}},
                         [fuid = fuid](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             Container* row = layer->rowOf(fuid);
                             // Done before the result is tested, so the icon returns to its size
                             // after a refusal too.
                             if (row)
                                 row->like->setScale(1);
                             stFeedData* liked = layer->postOf(fuid);
                             if (!liked || !succeeded(ok, reply))
                                 return;
                             // The server's count replaces the shown one instead of adding 1, so
                             // likes from other members are taken in as well.
                             liked->like = intOf(reply, "like");
                             if (row)
                                 row->likeCount->setString(std::to_string(liked->like));
                         });
}

void GuildFeedPopup::Container::touchAuthor()
{
    playButton();
    const stFeedData* shown = post();
    if (!shown)
        return;
    // Works as a switch: with no filter, touching an author narrows the board to that uid; with
    // one set, touching any author goes back to everyone.
    owner->filter = owner->filter != 0 ? 0 : shown->uid;
    owner->reloadDataSet();
}

void GuildFeedPopup::Container::touchModButton()
{
    playButton();
    const stFeedData* shown = post();
    if (!shown)
        return;
    // Mode and id are kept in the popup for touchFeedButton(), which sends the edit later. The
    // panel opens with the original text, even if the row shows the translation.
    owner->writeMode = writeEdit;
    owner->editedFuid = fuid;
    owner->writer.open(shown->text);
}

void GuildFeedPopup::Container::touchDelButton()
{
    playButton();
    if (!post())
        return;
    // Nothing is deleted until the player answers yes. The id is copied because the row may have
    // been refilled by then, and the popup is checked again at both the answer and the reply, as
    // either may come after it closed.
    owner->popupBottomModal(modalQuestion, messageHeight, textOf("#PostDelQ"), {}, [fuid = fuid](int answer) {
        if (answer != answerYes || !layer)
            return;
        requestWithIndicator(layer->listNode, deleteRequest, {{"fuid", fuid}},
                             [](int, bool ok, const engine::ValueMap& reply) {
                                 if (!layer)
                                     return;
                                 if (!succeeded(ok, reply)) {
                                     layer->tell("#GuildModFail");
                                     return;
                                 }
                                 layer->tell("#PostDelSucc");
                                 // The list is fetched again instead of dropping the row, so the
                                 // post that moves up from the next page and the new page count
                                 // come in too.
                                 layer->reloadDataSet();
                             });
    });
}
