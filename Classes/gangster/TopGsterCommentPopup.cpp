/*
 * Shows the comments on one gangster page by page and lets the player write, edit, delete, like
 * and translate them. reloadDataSet requests a page, applyPage turns the reply into records, and
 * the two dataSet overloads lay out reusable rows and bind each to its record. Writing and editing
 * share one input panel; editMode and editedRow decide which request touchFeedButton sends.
 * Replies arrive later, so their handlers reach the popup through the static layer pointer and
 * stop when it is null. A successful post, edit or deletion reloads the current page.
 */
#include "gangster/TopGsterCommentPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/PostBoard.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "gangster/TopGsterInfoLayer.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float pagePressedZoom = -0.05f;
constexpr float popupPressedZoom = -0.1f;
constexpr float rowPressedZoom = -0.025f;
constexpr float minimumLabelSize = 12;
constexpr float minimumValueSize = 14;
constexpr float rowFontSize = 22;
constexpr float likeGrown = 1.5f;
constexpr float messageHeight = 350;
constexpr float shortOfGangsterHeight = 400;
constexpr int indicatorZ = 10000;
/// Comments stand 10 points apart below their own height.
constexpr ListLayout commentList{10};
/// Times are shown as the server writes them in this language, and as time passed in every other.
constexpr int serverTimeLanguage = 8;

} // namespace

// Copies one entry of the reply's "list" into a record of its own, so the rows can use it after
// the reply is gone. applyPage passes in only entries that are maps.
stCommentData stCommentData::fromReply(const engine::ValueMap& entry)
{
    stCommentData data;
    data.fuid = textIn(entry, "fuid");
    data.uid = intOf(entry, "uid");
    data.uidx = intOf(entry, "uidx");
    data.index = intOf(entry, "index");
    data.name = textIn(entry, "name");
    data.maingster = intOf(entry, "maingster");
    data.maingster_r = intOf(entry, "maingster_r");
    data.text = textIn(entry, "text");
    data.tm = textIn(entry, "tm");
    data.tmIdx = int64Of(entry, "tmIdx");
    data.country = textIn(entry, "country");
    data.min = intOf(entry, "min");
    data.trans = textIn(entry, "trans");
    data.det = textIn(entry, "det");
    data.code = textIn(entry, "code");
    data.like = intOf(entry, "like");
    return data;
}

TopGsterCommentPopup* TopGsterCommentPopup::layer = nullptr;

engine::Ref<TopGsterCommentPopup> TopGsterCommentPopup::create(const stGangster* row)
{
    return engine::make<TopGsterCommentPopup>(row);
}

TopGsterCommentPopup::TopGsterCommentPopup(const stGangster* shown) : row(shown)
{
    layer = this;
    rootNode = engine::loadLayout("TopGsterCommentPopup.csb");
}

TopGsterCommentPopup::~TopGsterCommentPopup()
{
    // Leaves the pointer alone when a later popup has already replaced it, since reply handlers
    // rely on it to find the open one.
    if (layer == this)
        layer = nullptr;
}

// Rounds up, and gives at least one page. If a page held 10 comments, totals of 0, 3 and 10 would
// give 1, 11 would give 2, and 20 would also give 2. applyPage does not call this for a total of
// zero but shows 0 pages itself.
int TopGsterCommentPopup::pageCount(int total)
{
    int pages = total / commentsPerPage;
    if (total % commentsPerPage != 0 || total < commentsPerPage)
        ++pages;
    return pages;
}

bool TopGsterCommentPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    panels::fitTabArea(listNode->child("board"));
    engine::Node* titleBack = listNode->child("titleBack");
    arrows.left = titleBack->child<engine::Button>("leftButton");
    arrows.right = titleBack->child<engine::Button>("rightButton");
    gsterIcon = titleBack->child<engine::ImageView>("gsterIcon");
    localFitHeightText(titleBack, "title", minimumLabelSize);
    for (engine::Button* button : {arrows.left, arrows.right})
        button->setZoomScale(pagePressedZoom);
    arrows.left->onTap([this] { touchLeftButton(); });
    arrows.right->onTap([this] { touchRightButton(); });

    writeButton = scrollNode->child<engine::Button>("writeButton");
    writeButton->setZoomScale(pagePressedZoom);
    writeButton->onTap([this] { touchWriteButton(); });
    localFitWidthText(writeButton, "writeLabel", minimumLabelSize);
    noData = scrollNode->child<engine::Text>("noData");
    noData->setVisible(false);
    localText(noData);
    arrows.label = scrollNode->child<engine::Text>("countValue");
    closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(popupPressedZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    localFitWidthText(closeButton, "closeText", minimumLabelSize);

    if (container) {
        // The template stays hidden until a record is bound to it. Its fonts and labels are set
        // here, before dataSet(int) clones further rows from it; setWidget does not set them
        // again.
        container->setVisible(false);
        localFontSystem(container->child<engine::Text>("name"));
        localFontSystem(container->child<engine::Text>("text"));
        localFontTTF(container->child<engine::Text>("tm"));
        // The edit button is optional in the layout, so it is looked up with findChild and tested
        // here and in the rows.
        if (auto* modify = container->findChild("modButton"))
            localFitWidthText(modify, "label", minimumLabelSize);
        localFitWidthText(container->child("delButton"), "delLabel", minimumLabelSize);
        // Row 0 is the template itself, so a page with one comment needs no clone.
        auto first = std::make_unique<Container>();
        first->board = this;
        first->setWidget(container);
        rows.push_back(std::move(first));
    }
    listSlider.attach(scrollView, slider, sliderBack, {});

    engine::Node* feedBack = listNode->child("feedBack");
    auto* feedButton = feedBack->child<engine::Button>("feedButton");
    feedButton->setZoomScale(popupPressedZoom);
    feedButton->onTap([this] { touchFeedButton(); });
    localFitWidthText(feedButton, "feedLabel", minimumLabelSize);
    if (auto* cancelButton = feedBack->findChild<engine::Button>("cancelButton")) {
        cancelButton->setZoomScale(rowPressedZoom);
        cancelButton->onTap([this] { touchCancelButton(); });
        localFitWidthText(cancelButton, "label", minimumLabelSize);
    }
    auto* feedInput = feedBack->child<engine::TextField>("feedInputPanel/feedInput");
    localText(feedInput);
    writer.bind(this, feedBack, feedInput);

    if (modalBack) {
        modalBack->setVisible(true);
        modalBack->setPosition(-GameMaster::getInstance()->getDesignResolutionSize().width / 2,
                               -GameMaster::getInstance()->getListPos().y);
    }
    return true;
}

void TopGsterCommentPopup::onEnterFinished()
{
    // Held for as long as the popup is open, so that page requests, posted comments and the rows'
    // choice between original and translation all use the same language.
    boardLanguageCode = AUtil::getCurrentLanguageCode();
    if (row)
        gsterIcon->loadTexture(row->portraitSuper);
    MainBottomLayer::onEnterFinished();
    // Keeps the board out of sight until applyPage shows it, which happens whether the first page
    // arrives or fails.
    scrollNode->setVisible(false);
    commentPage = 0;
    shownPage = 0;
    reloadDataSet();
}

void TopGsterCommentPopup::reloadDataSet()
{
    if (!row)
        return;
    // The server is told how many comments to pass over, not a page number: page 0 skips none,
    // page 2 skips two full pages.
    engine::ValueMap body{{"skip", engine::Value(commentPage * commentsPerPage)},
                          {"gsterid", engine::Value(row->id)},
                          {"langCode", engine::Value(boardLanguageCode)}};
    requestWithIndicator(listNode, pageRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        // The popup can be closed while the request is under way, so the handler captures nothing
        // of it and checks the pointer first.
        if (!layer)
            return;
        // A failed page leaves the index at the page last shown, so the buttons never lead below the first.
        if (ok)
            layer->shownPage = layer->commentPage;
        else
            layer->commentPage = layer->shownPage;
        layer->applyPage(ok, reply);
    });
}

// A failed reply still empties the list and shows the board with its "no data" text, but leaves
// the arrows and page label as they were. A good reply without a "list" vector ends in the same
// empty board, with the arrows updated from "count".
void TopGsterCommentPopup::applyPage(bool ok, const engine::ValueMap& reply)
{
    comments.clear();
    if (ok) {
        const int total = intOf(reply, "count");
        arrows.show(commentPage, total > 0 ? pageCount(total) : 0);
        if (const auto found = reply.find("list"); found != reply.end() && found->second.isVector())
            for (const engine::Value& entry : found->second.asValueVector())
                if (entry.isMap())
                    comments.push_back(stCommentData::fromReply(entry.asValueMap()));
    }
    scrollNode->setVisible(true);
    dataSet();
}

// Chooses between the empty text and the filled list. The row count must be settled by
// dataSet(int) before records are bound, because that call creates the rows indexed below.
void TopGsterCommentPopup::dataSet()
{
    if (comments.empty()) {
        dataSet(0);
        noData->setVisible(true);
        return;
    }
    noData->setVisible(false);
    dataSet(static_cast<int>(comments.size()));
    // Each row keeps a pointer into comments, so the vector must be complete before this loop;
    // adding an entry afterwards could move the records.
    for (std::size_t i = 0; i < comments.size(); ++i)
        rows[i]->dataSet(&comments[i]);
    listSlider.jumpTo(0);
}

// Prepares and places count rows without filling them. Every row is hidden first, and the row's
// own dataSet shows it again once it has a record, so rows left over from a longer page stay out
// of sight.
void TopGsterCommentPopup::dataSet(int count)
{
    if (!scrollView || !container)
        return;
    scrollView->jumpToTop();
    resizeScrollView();
    scrollView->setVisible(count > 0);
    for (const auto& each : rows)
        each->widget->setVisible(false);
    if (count == 0)
        return;
    const float rowHeight = containerSize.height;
    const float needed = commentList.needed(count, rowHeight);
    float y = containerComputedPos.y;
    // Rows that fit start at the template's designed height. Otherwise the inner container grows
    // and the first row is measured from its new top.
    if (needed > listSize.height) {
        scrollView->setInnerContainerSize({listSize.width, needed});
        y = needed - commentList.firstRowInset;
    }
    // Rows are kept between pages and only the shortfall is cloned: going from 4 comments to 7
    // adds three, going back to 4 adds none.
    while (static_cast<int>(rows.size()) < count) {
        auto copy = engine::clone(container);
        scrollView->addChild(copy);
        auto added = std::make_unique<Container>();
        added->board = this;
        added->setWidget(copy);
        rows.push_back(std::move(added));
    }
    for (int i = 0; i < count; ++i) {
        engine::Node* widget = rows[static_cast<std::size_t>(i)]->widget;
        widget->setPosition(containerComputedPos.x, y);
        y -= commentList.step(rowHeight);
    }
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
}

// Gives the id and rarity shown as the writer's portrait. The owned main gangster comes first,
// with its current rarity; failing that, the saved table id, then the fallback id, both with the
// table's starting rarity. If even the fallback has no table row, its id goes out with rarity 1.
std::pair<int, int> TopGsterCommentPopup::mainGangster() const
{
    auto* user = UserDataManager::getInstance();
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    if (owned != UserDataManager::mapGangsterData.end() && owned->second->row)
        return {owned->second->row->id, owned->second->getRarity()};
    const stGangster* main = DataLoader::getInstance()->getGangsterData(user->getMainGster());
    if (!main)
        main = DataLoader::getInstance()->getGangsterData(fallbackMainGangster);
    return main ? std::pair{main->id, main->startRarity} : std::pair{fallbackMainGangster, 1};
}

void TopGsterCommentPopup::tell(const std::string& key, float height)
{
    popupBottomModal(modalMessage, height, textOf(key), {}, {});
}

void TopGsterCommentPopup::touchWriteButton()
{
    playButton();
    // One owned copy is enough. Copies are matched by the address of their table row, so their
    // level or rarity plays no part.
    const bool owns = std::any_of(UserDataManager::mapGangsterData.begin(), UserDataManager::mapGangsterData.end(),
                                  [this](const auto& entry) { return entry.second->row == row; });
    if (!owns) {
        tell("#NotExistGster", shortOfGangsterHeight);
        return;
    }
    // Clears what an earlier edit left behind; otherwise touchFeedButton would send the new text
    // as a change to that old comment.
    editMode = editNew;
    editedRow = nullptr;
    writer.open({});
}

void TopGsterCommentPopup::touchFeedButton()
{
    writer.keep();
    playButton();
    // Copied out before the writer closes, because the request body is built after that. An empty
    // text returns early and leaves the panel open.
    const std::string text = writer.text();
    if (text.empty() || !row)
        return;
    // An edit needs the row it began from and that row's record, since the comment's fuid is read
    // from there.
    if (editMode == editModify && !(editedRow && editedRow->record))
        return;
    // Closes without waiting for the server; the outcome is told by a message when the reply
    // comes.
    writer.close();
    auto* user = UserDataManager::getInstance();
    const auto [mainId, mainRarity] = mainGangster();
    engine::ValueMap body{{"gsterid", engine::Value(row->id)},
                          {"name", engine::Value(user->getNickName())},
                          {"text", engine::Value(text)},
                          {"maingster_r", engine::Value(mainRarity)},
                          {"maingster", engine::Value(mainId)},
                          {"grade", engine::Value(MainScene::layer ? MainScene::layer->guildSummary.grade : 0)},
                          {"langCode", engine::Value(boardLanguageCode)}};
    // New comments and edits send the same body; an edit adds the fuid of the comment to replace
    // and goes to a different request.
    const bool modify = editMode == editModify;
    if (modify)
        body["fuid"] = engine::Value(editedRow->record->fuid);
    requestWithIndicator(listNode, modify ? editRequest : writeRequest, std::move(body),
                         [](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             // Success takes both a delivered reply and a nonzero "ret"; a reply
                             // with "ret" 0 counts as a refusal.
                             if (ok && intOf(reply, "ret") != 0) {
                                 layer->tell("#PostSucc", messageHeight);
                                 layer->reloadDataSet();
                             } else {
                                 layer->tell("#GuildModFail", messageHeight);
                             }
                         });
}

void TopGsterCommentPopup::touchCancelButton()
{
    playButton();
    writer.close();
}

void TopGsterCommentPopup::touchLeftButton()
{
    playButton();
    if (commentPage <= 0)
        return;
    // The index moves before the reply arrives, because reloadDataSet computes the skip from it.
    // If the page fails, it returns to shownPage: from page 3, a failed step to 2 ends at 3 again.
    --commentPage;
    reloadDataSet();
}

void TopGsterCommentPopup::touchRightButton()
{
    playButton();
    ++commentPage;
    reloadDataSet();
}

void TopGsterCommentPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void TopGsterCommentPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back)
        closeByBackKey();
}

// Leaving the comments also takes down the info screen if one is open, and makes the main scene's
// popup node visible again.
void TopGsterCommentPopup::onExitStarted()
{
    writer.leave();
    if (TopGsterInfoLayer::layer)
        TopGsterInfoLayer::layer->removeFromParent();
    if (MainScene::layer)
        MainScene::layer->getPopupNode()->setVisible(true);
    MainBottomLayer::onExitStarted();
}

// ---- Rows -------------------------------------------------------------------------------------------------------

void TopGsterCommentPopup::Container::setWidget(engine::Node* rowWidget)
{
    // Looks up the row's parts and binds its handlers once per widget; dataSet later changes only
    // the contents. The handlers capture this Container, whose address holds while the list of
    // rows grows because the rows are held by unique pointers.
    widget = rowWidget;
    icon = widget->child<engine::ImageView>("iconBack/icon");
    name = widget->child<engine::Text>("name");
    text = widget->child<engine::Text>("text");
    tm = widget->child<engine::Text>("tm");
    delButton = widget->child<engine::Button>("delButton");
    modButton = widget->findChild<engine::Button>("modButton");
    flag = widget->child<engine::ImageView>("flag");
    tranButton = widget->child<engine::Button>("tranButton");
    likePanel = widget->child<engine::Widget>("likePanel");
    like = likePanel->child<engine::Widget>("like");
    likeCount = likePanel->child<engine::Text>("likeCount");
    delButton->setZoomScale(rowPressedZoom);
    delButton->onTap([this] { touchDelButton(); });
    if (modButton) {
        modButton->setZoomScale(rowPressedZoom);
        modButton->onTap([this] { touchModButton(); });
    }
    tranButton->onTap([this] { touchTranButton(); });
    // A tap on the row itself does the same as the translate button. It is bound for rows without
    // a translation too, which is why touchTranButton checks translatable.
    if (auto* rowTouch = dynamic_cast<engine::Widget*>(widget))
        rowTouch->onTap([this] { touchTranButton(); });
    // The panel, the icon and the count share one handler, so a press on any of them enlarges the
    // icon. The cast gives the braced list a single element type, which the loop needs. Lifting
    // the finger does not shrink the icon; touchLikeButton does so at once when it sends nothing,
    // or else when the reply comes.
    for (engine::Widget* target : {likePanel, like, static_cast<engine::Widget*>(likeCount)})
        target->setTouchHandler([this](engine::Widget*, engine::TouchPhase phase) {
            switch (phase) {
            case engine::TouchPhase::Began: like->setScale(likeGrown); break;
            case engine::TouchPhase::Cancelled: like->setScale(1); break;
            case engine::TouchPhase::Ended: touchLikeButton(); break;
            default: break;
            }
        });
}

void TopGsterCommentPopup::Container::dataSet(const stCommentData* shown)
{
    record = shown;
    if (!record)
        return;
    if (const stGangster* main = DataLoader::getInstance()->getGangsterData(record->maingster))
        icon->loadTexture(portraitOf(main, record->maingster_r));
    // Rows are reused, so the size returns to 22 before fitting; otherwise a size reduced for a
    // longer name would carry over to a short one.
    name->setFontSize(rowFontSize);
    name->setString(record->name);
    AUtil::fitTextCustomSizeWidth(name, minimumValueSize);
    tm->setString(DataLoader::getInstance()->language == serverTimeLanguage
                      ? record->tm
                      : GameMaster::toStringTimeLeft(record->min));
    AUtil::fitTextCustomSizeWidth(tm, minimumValueSize);
    // Flags come from the loaded sheet alone: another player's country never names a file.
    engine::SpriteFrame* flagFrame = record->country.empty()
                                         ? nullptr
                                         : engine::SpriteFrameCache::getInstance()->findFrame(record->country + ".png");
    flag->setVisible(flagFrame != nullptr);
    if (flagFrame)
        flag->setFrame(flagFrame);

    // Both the user id and the login index must match; the same user id under another index counts
    // as someone else and gets no edit or delete button.
    const bool own = record->uid == ANetManager::getInstance()->userId &&
                     record->index == UserDataManager::getInstance()->login.index;
    delButton->setEnabled(own);
    delButton->setVisible(own);
    if (modButton) {
        modButton->setEnabled(own);
        modButton->setVisible(own);
    }
    // The original is shown for the player's own comments, for those already in the board's
    // language, and where no translation came with the record. Other comments start out
    // translated, with the button offering the way back.
    if (own || record->det == board->boardLanguageCode || record->trans.empty()) {
        text->setString(record->text);
        tranButton->setVisible(false);
        translatable = false;
        showingTranslation = false;
    } else {
        text->setString(record->trans);
        tranButton->loadTextures("icon_tran.png");
        tranButton->setVisible(true);
        translatable = true;
        showingTranslation = true;
    }
    widget->setVisible(true);
    likeCount->setString(record->like == 0 ? std::string("-") : std::to_string(record->like));
    text->setFontSize(rowFontSize);
    AUtil::fitTextCustomSizeHeight(text, minimumValueSize);
}

// Swaps between the two texts already held in the record, without a request. The icon follows the
// text on show: "icon_tran.png" with the translation, "icon_tran_origin.png" with the original.
// The font size is reset before fitting because the two texts can differ in length.
void TopGsterCommentPopup::Container::touchTranButton()
{
    if (!translatable || !record)
        return;
    playButton();
    if (showingTranslation) {
        text->setString(record->text);
        tranButton->loadTextures("icon_tran_origin.png");
    } else {
        text->setString(record->trans);
        tranButton->loadTextures("icon_tran.png");
    }
    showingTranslation = !showingTranslation;
    text->setFontSize(rowFontSize);
    AUtil::fitTextCustomSizeHeight(text, minimumValueSize);
}

void TopGsterCommentPopup::Container::touchLikeButton()
{
    playButton();
    // Without a record no request goes out, so no reply would shrink the icon that the press
    // enlarged; it is reset here instead.
    if (!record || !board->row) {
        like->setScale(1);
        return;
    }
    engine::ValueMap body{{"gsterid", engine::Value(board->row->id)}, {"fuid", engine::Value(record->fuid)}};
    // The handler keeps the fuid instead of the row, since the row may show another comment by the
    // time the reply arrives. It then searches the rows for that fuid.
    const std::string fuid = record->fuid;
    requestWithIndicator(board->listNode, likeRequest, std::move(body),
                         [fuid](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             for (const auto& each : layer->rows) {
                                 if (!each->record || each->record->fuid != fuid)
                                     continue;
                                 // Runs for failures too, so the icon does not stay enlarged; the
                                 // count changes only on success.
                                 each->like->setScale(1);
                                 if (ok && intOf(reply, "ret") != 0)
                                     each->likeCount->setString(std::to_string(intOf(reply, "like")));
                             }
                             // The reward message appears only when "skullValue" equals
                             // likeRewardSkulls exactly; any other amount ends here with just the
                             // count updated.
                             if (!ok || intOf(reply, "ret") == 0 || intOf(reply, "skullValue") != likeRewardSkulls)
                                 return;
                             const std::int64_t skulls = int64Of(reply, "skull");
                             layer->popupBottomModal2(
                                 modalMessage, messageHeight, textOf("#RewardSkull"),
                                 [skulls](int) {
                                     if (!MainScene::layer)
                                         return;
                                     MainScene::layer->showSkullUpEffect(likeRewardSkulls);
                                     MainScene::layer->dataSetSkull(skulls);
                                 },
                                 {}, GameMaster::toStringCommaEx(likeRewardSkulls), "money_skull.png");
                         });
}

void TopGsterCommentPopup::Container::touchModButton()
{
    playButton();
    if (!record)
        return;
    // Row and mode are set before the panel opens with the old text; touchFeedButton reads both to
    // send an edit of this comment.
    board->editedRow = this;
    board->editMode = editModify;
    board->writer.open(record->text);
}

void TopGsterCommentPopup::Container::touchDelButton()
{
    playButton();
    if (!record || !board->row)
        return;
    // Both ids are copied because the answer to the question comes later, when this row may have
    // been bound to another comment.
    const std::string fuid = record->fuid;
    const int gangsterId = board->row->id;
    board->popupBottomModal(modalQuestion, messageHeight, textOf("#PostDelQ"), {}, [fuid, gangsterId](int answer) {
        // Any answer but yes drops the deletion, as does a popup closed in the meantime.
        if (answer != answerYes || !layer)
            return;
        engine::ValueMap body{{"gsterid", engine::Value(gangsterId)}, {"fuid", engine::Value(fuid)}};
        requestWithIndicator(layer->listNode, deleteRequest, std::move(body),
                             [](int, bool ok, const engine::ValueMap& reply) {
                                 if (!layer)
                                     return;
                                 if (ok && intOf(reply, "ret") != 0) {
                                     layer->tell("#PostDelSucc", messageHeight);
                                     // Fetches the same page again instead of removing the row
                                     // locally, so the page count and the comments that move up
                                     // come from the server.
                                     layer->reloadDataSet();
                                 } else {
                                     layer->tell("#GuildModFail", messageHeight);
                                 }
                             });
    });
}
