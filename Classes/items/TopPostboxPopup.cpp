/*
 * Shows the player's posts as pages of rows and claims their rewards from the server. init() binds
 * the rows to the main scene's post list, fits them to the panel and fills them. A tap on a row's
 * button goes through several checks and then to recvHttpRequest(), whose reply either frees the
 * post again or grants the reward. The details of what was won open one after another, each
 * opening the next through showWon() when it calls back. Replies and callbacks reach the popup
 * through the static pointer, because it may have closed in the meantime.
 */
#include "items/TopPostboxPopup.h"

#include "BuildSettings.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "guild/GuildLobbyPopup.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float minimumDataSize = 14;
constexpr float slotMessage = 300;
/// A picture number without a picture shows this, with the badge.
constexpr rewardlist::Rules postRules{TopPostboxPopup::rowPitch, "option_credit.png", true};

// Both conditions are needed: an ordinary gold post without the mark is claimed like any other.
bool isUpdateNotice(const stPostBoxData& post)
{
    return post.type.get() == reward::Gold && post.update == TopPostboxPopup::updateNoticeMark;
}

/// Sends the player to the store page for the update; the notice itself is never claimed.
void leaveForUpdate()
{
    UserDataManager* user = UserDataManager::getInstance();
    user->saveUserInfo(true, true, true);
    if (!user->banUser && MainScene::autoSaveOnQuit)
        MainScene::autoSaveOnQuit();
    // The saves have to be finished before the store page opens and the program ends.
    UserDataManager::waitForSaves();
    engine::Director::getInstance()->openAddress(settings::storeAddress);
    engine::Director::getInstance()->end();
}

} // namespace

TopPostboxPopup* TopPostboxPopup::layer = nullptr;
// A reference to the main scene's own list and not a copy, so a post marked as taken here is taken
// there too.
std::vector<stPostBoxData>& TopPostboxPopup::vPostboxData = MainScene::postBox;

engine::Ref<TopPostboxPopup> TopPostboxPopup::create()
{
    return engine::make<TopPostboxPopup>();
}

TopPostboxPopup::TopPostboxPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

TopPostboxPopup::~TopPostboxPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool TopPostboxPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    panel = TopMenuFrame::bind(this, listNode);
    // A row whose post is null ignores taps, as touchRewardButton() checks first.
    rewardlist::bindPage(pages, panel, postLists, vPostboxData, [](PostList& row) { row.post = nullptr; });
    localFitWidthText(panel->child("panelDetail"), "introText2", minimumLabelSize);
    auto* empty = panel->child<engine::Text>("emptyText");
    localText(empty);
    emptyText = empty;
    emptyText->setVisible(false);
    fameBack = panel->findChild("fameBack");
    // The layout may lack the fame display; its pointers then stay null and the fame methods
    // return early.
    if (fameBack) {
        fameImage = fameBack->child("fameImage");
        fameValue = fameBack->child<engine::Text>("fameValue");
        // The size and scale of the layout are remembered because later calls shrink the text and
        // animate the image.
        fameFontSize = fameValue->getFontSize();
        fameImageScale = fameImage->getScale();
    }
    // Only a panel that fits without raising the list has spare height to give to the rows.
    if (!frame.enter(panel, modalBack))
        pages.fitRows(frame.spareHeight(), rowPitch);
    dataSet();
    return true;
}

void TopPostboxPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    emptyText->setVisible(vPostboxData.empty());
    pages.settle(static_cast<int>(vPostboxData.size()));
}

void TopPostboxPopup::onExit()
{
    MainBottomLayer::onExit();
    // An empty list counts as all taken, so the mark for new post is hidden then as well.
    const bool allTaken =
        std::all_of(vPostboxData.begin(), vPostboxData.end(), [](const stPostBoxData& post) { return post.taken; });
    frame.leave("postNew", allTaken);
}

void TopPostboxPopup::dataSet()
{
    pages.show(static_cast<int>(vPostboxData.size()));
    if (MainScene::layer)
        dataSetFame(MainScene::layer->guildSummary.fame.get());
}

void TopPostboxPopup::recvHttpRequest(stPostBoxData& post)
{
    // Marked before the request goes out, so the same post cannot be claimed twice while the reply
    // is pending.
    post.taken = true;
    // The reply may come after the box has closed or been refilled: it works on its own copy.
    const stPostBoxData claimed = post;
    requestWithIndicator(listNode, claimRequest, {{"pid", claimed.pid}},
                         [claimed](int, bool ok, const engine::ValueMap& reply) {
                             // A claim succeeds only if the request went through and the reply
                             // carries 1 in "ret". After a failure the post is looked up by its
                             // pid, since the list may have been refilled.
                             if (!ok || intOf(reply, "ret") != 1) {
                                 // Nothing was given up: the post can be claimed again.
                                 for (stPostBoxData& each : vPostboxData)
                                     if (each.pid == claimed.pid)
                                         each.taken = false;
                                 // Filling the rows again brings the button in line with the post,
                                 // which is free once more.
                                 if (layer)
                                     layer->dataSet();
                                 return;
                             }
                             // The reward is granted whether or not the box is still open; only
                             // the details further down need it.
                             reward::Granted won = reward::grant(claimed.type.get(), claimed.value.get(), reply);
                             if (claimed.type.get() == reward::Fame && reply.contains("fame")) {
                                 // The lobby takes a claimed post's fame without the rising gain.
                                 if (GuildLobbyPopup::layer)
                                     GuildLobbyPopup::layer->dataSetFame(int64Of(reply, "fame"));
                                 else if (MainScene::layer)
                                     MainScene::layer->fameGained(claimed.value.get(), int64Of(reply, "fame"));
                             }
                             if (!layer)
                                 return;
                             layer->won = std::move(won);
                             layer->wonIndex = 0;
                             layer->showWon();
                         });
}

// Shows the next detail from the first list that is not empty, in the order gangsters, tools,
// medals. It runs after the claim and again from each detail's callback.
void TopPostboxPopup::showWon()
{
    if (!won.gangsters.empty())
        showGangster();
    else if (!won.tools.empty())
        showTool();
    else if (!won.medals.empty())
        showMedal();
}

// Opens the next item that yields a popup and returns null at the end of the list. With two items
// the first call moves the index from 0 to 1, the callback leads to the second and moves it to 2,
// and the call after that finds nothing.
template <class Item, class Make>
static engine::Ref<engine::Node> nextDetail(const std::vector<Item>& items, std::size_t& index, const Make& make)
{
    while (index < items.size()) {
        // The item is copied and the index moved on before the popup is made, so a callback
        // continues with the next item and not with this one.
        const Item item = items[index++];
        if (!make)
            continue;
        if (auto popup = make(item, [] {
                if (TopPostboxPopup::layer)
                    TopPostboxPopup::layer->showWon();
            }))
            return popup;
    }
    return nullptr;
}

void TopPostboxPopup::showGangster()
{
    if (auto popup = nextDetail(won.gangsters, wonIndex, reward::detailPopups().gangster))
        listNode->addChild(popup, questionZ);
}

void TopPostboxPopup::showTool()
{
    if (auto popup = nextDetail(won.tools, wonIndex, reward::detailPopups().tool))
        listNode->addChild(popup, questionZ);
}

void TopPostboxPopup::showMedal()
{
    if (auto popup = nextDetail(won.medals, wonIndex, reward::detailPopups().medal))
        listNode->addChild(popup, questionZ);
}

void TopPostboxPopup::dataSetFame(std::int64_t total)
{
    if (!fameValue)
        return;
    // The original size is restored first; otherwise a short number after a long one would keep
    // the shrunken size.
    fameValue->setFontSize(fameFontSize);
    fameValue->setString(GameMaster::toStringCommaEx(total));
    localFitWidthText(fameValue, minimumDataSize);
}

void TopPostboxPopup::showFameUpEffect(std::int64_t amount)
{
    if (!fameBack)
        return;
    MainScene::floatFameGain(fameBack, fameImage, fameImageScale, amount);
}

// ---- One row -----------------------------------------------------------------------------------------------------

void TopPostboxPopup::PostList::setWidget(engine::Widget* row)
{
    bind(row, [this] { touchRewardButton(); });
}

void TopPostboxPopup::PostList::dataSet(stPostBoxData* shown)
{
    post = shown;
    DataLoader* data = DataLoader::getInstance();
    std::string text = data->getLocalizedString(post->desc, false);
    // A rank above 0 replaces the post's own description with the league text, which has the rank
    // filled in.
    if (post->leagueRank > 0)
        text = formatText(AUtil::formatEnglishSt(textOf("#LeagueRewardDesc"), post->leagueRank), {post->leagueRank});
    show({data->getLocalizedString(post->title, false), std::move(text), post->icon, post->type.get(),
          post->value.get(), post->min, isUpdateNotice(*post), post->taken},
         postRules);
}

void TopPostboxPopup::PostList::touchRewardButton()
{
    if (!post)
        return;
    // The row may still show a post that was taken since it was drawn; the tap then only disables
    // the button.
    if (post->taken) {
        rewardButton->setEnabled(false);
        return;
    }
    const int kind = post->type.get();
    // Room is checked before anything is sent, so a reward that does not fit leaves the post
    // unclaimed.
    if (!reward::hasRoomFor(kind, post->value.get())) {
        if (layer)
            layer->popupBottomModal(modalMessage, slotMessage, textOf("#SlotAddNeed"), {}, {});
        return;
    }
    if (isUpdateNotice(*post)) {
        leaveForUpdate();
        return;
    }
    if (!layer)
        return;
    // The index is reset before the request, so the details of this claim start at its first item.
    layer->wonIndex = 0;
    layer->recvHttpRequest(*post);
    rewardButton->setEnabled(false);
}
