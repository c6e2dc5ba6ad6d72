/*
 * Shows the guild's gifts a page at a time and claims them from the server one by one.
 * onEnterFinished asks for the list, list() fills the static vGiftboxData, and dataSet has the
 * pages draw it, with the PostList rows pointing into that vector. A tap goes from
 * touchRewardButton to recvHttpRequest, which marks the gift received at once but confirmed only
 * when the server agrees. On closing, onExit sets the main scene's gift count to 0 if no listed
 * gift is left unconfirmed. Replies find the box through the static layer, because it may have
 * closed meanwhile.
 */
#include "guild/GuildGiftboxPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "guild/GuildLobbyPopup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float slotMessage = 300;
/// A picture number without a picture shows a plain gift, without a badge.
constexpr rewardlist::Rules giftRules{GuildGiftboxPopup::rowPitch, "gifticon.png", false};

/// The frame of the shop row that a gift comes from: a package first, then a gem row.
std::string frameOf(const std::string& key)
{
    // Leaves before the search, so that an empty key cannot match a shop row whose own key is
    // empty.
    if (key.empty())
        return {};
    DataLoader* data = DataLoader::getInstance();
    for (const stShopPackage& row : data->shopPackageList)
        if (row.key == key)
            return row.giftMark;
    for (const stShopGem& row : data->shopGemList)
        if (row.key == key)
            return row.giftMark;
    return {};
}

std::string descriptionOf(const stGiftBoxData& gift)
{
    DataLoader* data = DataLoader::getInstance();
    // A league rank of 1 or more decides the text by itself, and gift.desc is then not used.
    // Otherwise the level is added only when positive: level 5 appends a space and the level text
    // with 5, level 0 appends nothing.
    if (gift.leagueRank >= 1) {
        const std::string format = textOf(gift.level < 1 ? "#LeagueTrainRewardDesc" : "#LeagueRewardDesc");
        return formatText(AUtil::formatEnglishSt(format, gift.leagueRank), {gift.leagueRank});
    }
    std::string desc = data->getLocalizedString(gift.desc, false);
    if (gift.level > 0)
        desc += " " + formatText(AUtil::getLvdString(), {gift.level});
    return desc;
}

/// Shows a won fame total on the lobby while it stands.
void showFame(const engine::ValueMap& reply)
{
    // A reply without a fame total leaves the lobby's number as it is, and a negative total is
    // shown as 0.
    if (!reply.contains("fame") || !GuildLobbyPopup::layer)
        return;
    GuildLobbyPopup::layer->dataSetFame(std::max<std::int64_t>(int64Of(reply, "fame"), 0));
}

} // namespace

GuildGiftboxPopup* GuildGiftboxPopup::layer = nullptr;
std::vector<stGiftBoxData> GuildGiftboxPopup::vGiftboxData;

engine::Ref<GuildGiftboxPopup> GuildGiftboxPopup::create()
{
    return engine::make<GuildGiftboxPopup>();
}

GuildGiftboxPopup::GuildGiftboxPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildGiftboxPopup::~GuildGiftboxPopup()
{
    // A newer box may have taken over layer before this one is destroyed, and its pointer must
    // then stay.
    if (layer == this)
        layer = nullptr;
}

bool GuildGiftboxPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    guildrows::bindClose(this, scrollNode);
    panel = scrollNode->child("panel");
    localText(panel->child("titleBack"), "title");
    rewardlist::bindPage(pages, panel, postLists, vGiftboxData, [](PostList& row) { row.gift = nullptr; });
    auto* empty = panel->child<engine::Text>("emptyText");
    localText(empty);
    emptyText = empty;
    emptyText->setVisible(false);
    // The panel hangs from the list line as it stands, which the lobby has raised as far as its own panel needs.
    const float available = listLineNow() - MainBottomLayer::bottomBarHeight;
    // The panel needs its own height plus the same gap below as above. With a height of 700 at y
    // -10 that is 720, so 950 available leaves 230 to share out.
    const float needed = panel->getContentSize().height + 2 * std::abs(panel->getPositionY());
    if (available > needed) {
        engine::Node* back = panel->child("panelBack");
        // The height is read before fitRows, which may stretch the back, so that the difference
        // afterwards tells how much of the room the rows used. If 230 was spare and the back grew
        // by 220, rest is 10.
        const float laid = back->getContentSize().height;
        pages.fitRows(available - needed, rowPitch);
        // What the rows leave of the room still belongs to the box, so that the lobby below shows nowhere under
        // it; the page buttons stand at its foot.
        const float rest = available - needed - (back->getContentSize().height - laid);
        back->setContentSize({back->getContentSize().width, back->getContentSize().height + rest});
        engine::Node* detail = panel->child("panelDetail");
        detail->setPositionY(detail->getPositionY() - rest);
    } else {
        fitAboveTabBar(panel);
    }
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

void GuildGiftboxPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The vector is static and still holds the gifts of an earlier opening, so the panel stays
    // hidden until list() has replaced them.
    panel->setVisible(false);
    // The callback captures nothing and looks up layer when the reply comes, so a reply after
    // closing is dropped.
    requestWithIndicator(listNode, listRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (layer)
            layer->list(ok, reply);
    });
}

void GuildGiftboxPopup::list(bool ok, const engine::ValueMap& reply)
{
    // The rows point into this vector, so a refill has to be followed by dataSet before a row is
    // used again. It is cleared on failure too, which brings up the empty text.
    vGiftboxData.clear();
    listed = ok;
    if (ok)
        for (const engine::Value& item : engine::valueAt(reply, "list").asValueVector()) {
            if (!item.isMap())
                continue;
            const engine::ValueMap& row = item.asValueMap();
            stGiftBoxData gift;
            gift.pid = textIn(row, "pid");
            gift.sender = textIn(row, "sender");
            gift.senderuid = intOf(row, "senderuid");
            gift.title = textIn(row, "title");
            gift.desc = textIn(row, "desc");
            gift.type = intOf(row, "type");
            // The number is read as a double and brought into range before the cast, because
            // casting a value outside the 64-bit range is undefined. So 1e19 becomes 9e18, and an
            // infinity or NaN becomes 0.
            const double value = row.contains("value") ? engine::valueAt(row, "value").asDouble() : 0;
            gift.value.set(std::isfinite(value) ? static_cast<std::int64_t>(std::clamp(value, -9e18, 9e18)) : 0);
            gift.min = intOf(row, "min");
            gift.key = textIn(row, "key");
            gift.leagueRank = intOf(row, "leagueRank");
            gift.level = intOf(row, "level");
            gift.icon = intOf(row, "icon");
            vGiftboxData.push_back(std::move(gift));
        }
    panel->setVisible(true);
    dataSet();
    emptyText->setVisible(vGiftboxData.empty());
    pages.settle(static_cast<int>(vGiftboxData.size()));
}

void GuildGiftboxPopup::onExit()
{
    MainBottomLayer::onExit();
    // Only what the server handed over counts: a gift whose hand-over failed still waits.
    const bool allTaken =
        std::all_of(vGiftboxData.begin(), vGiftboxData.end(), [](const stGiftBoxData& gift) { return gift.confirmed; });
    // An empty list counts as all taken, which is right when the server really listed nothing. A
    // failed request leaves the list empty as well, so listed has to be tested too or the waiting
    // gifts would vanish from the count.
    if (!listed || !allTaken || !MainScene::layer)
        return;
    MainScene::layer->guildSummary.gift = 0;
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->dataSet();
}

void GuildGiftboxPopup::dataSet()
{
    pages.show(static_cast<int>(vGiftboxData.size()));
}

void GuildGiftboxPopup::recvHttpRequest(stGiftBoxData& gift, std::function<void(bool)> done)
{
    // Set before the request goes out, so that a second tap on the same gift, or a redraw of its
    // page, finds it already spent.
    gift.received = true;
    // The reply may come after the box has closed or been refilled: it keeps what it grants, and finds its row by
    // the gift's id.
    const std::string pid = gift.pid;
    const int type = gift.type;
    const std::int64_t value = gift.value.get();
    requestWithIndicator(listNode, takeRequest, {{"pid", pid}},
                         [pid, type, value, done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             // A refusal, or an answer that is not one, hands nothing over.
                             if (!ok || intOf(reply, "ret") != 1 || !MainScene::layer) {
                                 if (done)
                                     done(false);
                                 return;
                             }
                             // The grant does not depend on the box being open; only the marks and
                             // totals below need layer.
                             reward::Granted won = reward::grant(type, value, reply, reward::LifetimeMarks::OnMarks);
                             if (type == reward::Fame)
                                 showFame(reply);
                             if (layer) {
                                 // The gift is searched by id because the vector may have been
                                 // refilled since the request, which would leave a kept reference
                                 // dangling.
                                 for (stGiftBoxData& each : vGiftboxData)
                                     if (each.pid == pid)
                                         each.confirmed = true;
                                 layer->received[type] += value;
                             }
                             reward::showAllAtOnce(won, MainScene::layer->getPopupNode(), questionZ);
                             if (done)
                                 done(true);
                         });
}

// ---- One row -----------------------------------------------------------------------------------------------------

void GuildGiftboxPopup::PostList::setWidget(engine::Widget* row)
{
    bind(row, [this] { touchRewardButton(); });
}

void GuildGiftboxPopup::PostList::dataSet(stGiftBoxData* shown)
{
    gift = shown;
    // This changes the stored gift and not just the picture, so a later hand-over grants the same
    // 1 that the row shows. A value of 0 stays 0.
    if (gift->value.get() < 0)
        gift->value.set(1);
    show({DataLoader::getInstance()->getLocalizedString(gift->title, false), descriptionOf(*gift), gift->icon,
          gift->type, gift->value.get(), gift->min, false, gift->received},
         giftRules);
    // Comes after show, so that the shop row's frame replaces the edge picture the common row set.
    // A gift without a frame keeps that picture.
    if (const std::string frame = frameOf(gift->key); !frame.empty())
        iconEdge->loadTexture(frame);
}

void GuildGiftboxPopup::PostList::touchRewardButton()
{
    if (!gift || !layer)
        return;
    if (gift->received) {
        rewardButton->setEnabled(false);
        return;
    }
    // Checked before anything is sent, so the gift is not yet marked received and the player can
    // tap again after making room.
    if (!reward::hasRoomFor(gift->type, gift->value.get())) {
        layer->popupBottomModal(modalMessage, slotMessage, textOf("#SlotAddNeed"), {}, {});
        return;
    }
    layer->recvHttpRequest(*gift, {});
    // No redraw follows the request, so the button is disabled here by hand.
    rewardButton->setEnabled(false);
}
