/*
 * Lists the goods of the guild war shop, sells them for fame and hands out a gift of fame. Setting
 * up builds one row for each entry of the loaded shop list, and a row keeps a pointer to its good.
 * A tap on a row checks the fame, asks for a yes, then sends the purchase; the reply either
 * applies the good or shows why it was refused. Purchase and gift both store the fame balance from
 * their reply the same way. The static layer names the shop now standing, and replies and answers
 * that may come after it closed check it before touching the screen.
 */
#include "guildwar/GuildWarShopPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/RewardGrant.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildLobbyPopup.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <string>

namespace {

constexpr float minimumDataSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float plainMessage = 300;
constexpr float grantMessage = 350;
constexpr int rowGap = 10;

/// Why the server refused a purchase; any other code is the good's monthly limit.
namespace refusal {
constexpr int failed = 0;
constexpr int tooLittleFame = 2;
} // namespace refusal

/// A message on the shop while it stands; a reply that comes after it closed shows nothing.
void tellShop(float height, const std::string& title, const std::string& desc = {}, const std::string& value = {},
              const std::string& image = {})
{
    if (GuildWarShopPopup::layer)
        GuildWarShopPopup::layer->popupBottomModal(modalMessage, height, title, desc, {}, value, image);
}

std::string countText(std::string_view key, std::int64_t count)
{
    return formatText(textOf(key), {count});
}

} // namespace

GuildWarShopPopup* GuildWarShopPopup::layer = nullptr;

engine::Ref<GuildWarShopPopup> GuildWarShopPopup::create()
{
    return engine::make<GuildWarShopPopup>();
}

GuildWarShopPopup::GuildWarShopPopup()
{
    // The list fills the panel as laid out, and its slider runs beside it from end to end.
    listAsLaidOut = true;
    // Registered on construction, so the rows and the reply handlers can reach the shop without
    // holding a pointer of their own.
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildWarShopPopup::~GuildWarShopPopup()
{
    // A newer shop may have registered itself before this one is destroyed; its entry has to stay.
    if (layer == this)
        layer = nullptr;
}

bool GuildWarShopPopup::init()
{
    // The base has to succeed and all three nodes have to exist, because the set-up below uses
    // them without further checks.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    localText(scrollNode->child("titleBack"), "title");
    auto* titlePanel = scrollNode->child("titlePanel");
    localFitWidthText(titlePanel, "label", minimumLabelSize);
    eventButton = titlePanel->child<engine::Button>("eventButton");
    fameIcon = titlePanel->child("fameIcon");
    // The button and the fame icon exclude each other: the button stands until the gift is taken,
    // then the icon shows instead. The gift's reply makes the same swap on the open shop.
    const bool giftTakenBefore = UserDataManager::getInstance()->login.warshopGift == giftTaken;
    eventButton->setVisible(!giftTakenBefore);
    fameIcon->setVisible(giftTakenBefore);
    if (!giftTakenBefore) {
        eventButton->setZoomScale(-0.05f);
        localFitWidthText(eventButton, "label", minimumLabelSize);
        eventButton->onTap([this] { touchEventButton(); });
    }
    localFontTTF(container->child<engine::Text>("name"));
    localFontTTF(container->child<engine::Text>("desc"));
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    dataSet();
    return true;
}

void GuildWarShopPopup::dataSet()
{
    const std::vector<stWarShop>& goods = DataLoader::getInstance()->warShopList;
    dataSet(static_cast<int>(goods.size()));
    // Rows and goods are paired by index; the second bound keeps the loop inside the rows really
    // built.
    for (std::size_t index = 0; index < goods.size() && index < vContainer.size(); ++index)
        vContainer[index]->dataSet(goods[index]);
}

void GuildWarShopPopup::dataSet(int count)
{
    // The widgets go first, while the rows still point to them. A widget left in the list would
    // keep a tap handler bound to a row that the clearing drops.
    for (const auto& row : vContainer)
        row->widget->removeFromParent();
    vContainer.clear();
    // With a count of zero or less the old rows are gone and the list stays hidden.
    scrollView->setVisible(count > 0);
    if (count <= 0)
        return;
    const float rowHeight = containerSize.height;
    guildrows::fillRows(vContainer, count, scrollView, container, containerPos, rowHeight,
                        guildrows::layoutFor(container, rowHeight, rowGap), listSlider,
                        [](Container& row, engine::Node* widget, int) { row.setWidget(widget); });
}

void GuildWarShopPopup::storeFame(std::int64_t fame)
{
    // An open lobby is handed the new balance; only without one is it written straight into the
    // main scene's summary.
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->dataSetFame(fame);
    else if (MainScene::layer)
        MainScene::layer->guildSummary.fame.set(fame);
}

void GuildWarShopPopup::buy(const stWarShop& good)
{
    // The good is kept with the request: its reply applies it even when the shop has closed.
    const stWarShop bought = good;
    // The handler captures the copied good and not the shop, so it can run after the shop is
    // destroyed.
    requestWithIndicator(listNode, buyRequest, {{"key", good.key}},
                         [bought](int, bool ok, const engine::ValueMap& reply) {
                             if (!ok || !MainScene::layer)
                                 return;
                             if (intOf(reply, "ret") == 1) {
                                 applyPurchase(bought, reply);
                                 return;
                             }
                             // A code other than 0 or 2 is itself the number put into the limit
                             // text: code 5 gives the message with a 5 in it.
                             const int code = intOf(reply, "err_code");
                             if (code == refusal::failed)
                                 tellShop(plainMessage, textOf("#GuildModFail"));
                             else if (code == refusal::tooLittleFame)
                                 tellShop(plainMessage, textOf("#NeedFame"));
                             else
                                 tellShop(plainMessage, countText("#MonthLimit3", code));
                         });
}

void GuildWarShopPopup::applyPurchase(const stWarShop& good, const engine::ValueMap& reply)
{
    // The reply carries the new balance, not a difference, so it replaces the stored one; a
    // negative value becomes 0.
    storeFame(std::max<std::int64_t>(int64Of(reply, "fame"), 0));
    UserDataManager* user = UserDataManager::getInstance();
    const std::string thanks = textOf("#ThankBilling");
    // A reference and not a copy: the messages below read the counts after the grant has run, so
    // they show what it left there.
    const UserDataManager::LoginValues& counts = user->login;
    switch (good.warShopType) {
    case WarShopType::ToolSlot:
        reward::grant(reward::ToolSlots, 1, {});
        // Counted after the grant: 20 slots with 17 tools in them are shown as 3 free.
        tellShop(grantMessage, thanks, countText("#FreeSlot", user->toolSlot.get() - user->getToolCount()));
        break;
    case WarShopType::GsterSlot:
        reward::grant(reward::GangsterSlots, 1, {});
        // The map's size is unsigned, so both sides become signed before the subtraction: 10 slots
        // with 12 gangsters give -2 instead of wrapping to a huge number.
        tellShop(grantMessage, thanks,
                 countText("#FreeSlot", static_cast<std::int64_t>(user->gsterSlot.get()) -
                                            static_cast<std::int64_t>(UserDataManager::mapGangsterData.size())));
        break;
    case WarShopType::GsterFaceoff:
        reward::grant(reward::FaceOff, 0, reply);
        tellShop(grantMessage, thanks, countText("#GsterFaceoff", counts.faceOff));
        break;
    case WarShopType::GsterBoss:
        reward::grant(reward::BeBoss, 0, reply);
        tellShop(grantMessage, thanks, countText("#GsterBoss", counts.beBoss));
        break;
    case WarShopType::SkullAdd:
        reward::grant(reward::Skull, 0, reply);
        // The effect and the message show the good's own value, while the grant works from the
        // reply.
        if (MainScene::layer)
            MainScene::layer->showSkullUpEffect(good.value.get());
        tellShop(grantMessage, thanks, {}, std::to_string(good.value.get()), "money_skull.png");
        break;
    case WarShopType::GemAdd: {
        // The amount comes from the reply, not from the good. Clamping at 0 also protects the
        // unsigned cast below, where -1 would turn into an enormous count.
        const std::int64_t gems = std::max<std::int64_t>(int64Of(reply, "gem"), 0);
        reward::grant(reward::Gem, gems, {});
        if (MainScene::layer)
            MainScene::layer->showGemUpEffect(static_cast<std::uint64_t>(gems));
        tellShop(grantMessage, thanks, {}, std::to_string(gems), "money_gem.png");
        break;
    }
    case WarShopType::ChangeGemTool:
        reward::grant(reward::ChangeGemTool, 0, reply);
        tellShop(grantMessage, thanks, countText("#ChangeGemTool", counts.changeGemTool));
        break;
    case WarShopType::ChangeAllTool:
        reward::grant(reward::ChangeAllTool, 0, reply);
        tellShop(grantMessage, thanks, countText("#ChangeAllTool", counts.changeAllTool));
        break;
    default:
        // A box opener changes only the fame; it is saved with the player like every other good.
        user->saveUserInfo(true, true, true);
        break;
    }
}

void GuildWarShopPopup::touchEventButton()
{
    playButton();
    // The handler captures nothing and goes through the static layer, so a reply that finds no
    // shop standing ends at the first check.
    requestWithIndicator(listNode, giftRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!ok || !layer)
            return;
        if (intOf(reply, "ret") != 1) {
            tellShop(grantMessage, textOf("#GiftEnded"));
            return;
        }
        // "fame" is the whole balance and is stored; "fameValue" is only shown in the message.
        storeFame(std::max<std::int64_t>(int64Of(reply, "fame"), 0));
        tellShop(grantMessage, textOf("#GiftRecvOk"), {}, std::to_string(intOf(reply, "fameValue")), "money_fame.png");
        layer->eventButton->setVisible(false);
        layer->fameIcon->setVisible(true);
    });
}

// ---- One row -----------------------------------------------------------------------------------------------------

void GuildWarShopPopup::Container::setWidget(engine::Node* row)
{
    // The cast is unchecked, so the row's node has to be a widget.
    widget = static_cast<engine::Widget*>(row);
    auto* holder = row->child("iconButton");
    icon = holder->child<engine::ImageView>("icon");
    iconEdge = holder->child<engine::ImageView>("iconEdge");
    name = row->child<engine::Text>("name");
    desc = row->child<engine::Text>("desc");
    buyButton = row->child<engine::Button>("buyButton");
    buyButton->setZoomScale(-0.025f);
    buyValue = buyButton->child<engine::Text>("buyValue");
    // The handler holds this row's address, so the row must neither move nor die while its button
    // can be tapped.
    buyButton->onTap([this] {
        playButton();
        touchBuyButton();
    });
}

void GuildWarShopPopup::Container::dataSet(const stWarShop& shown)
{
    // Points into the loaded shop list, which therefore must not be rebuilt while rows show it.
    good = &shown;
    DataLoader* data = DataLoader::getInstance();
    icon->loadTexture(good->icon);
    name->setString(data->getLocalizedString(good->name, false));
    // Fitting follows setting the text, since it depends on the string; the name is fitted by
    // width, the description by height.
    AUtil::fitTextCustomSizeWidth(name, minimumDataSize);
    desc->setString(data->getLocalizedString(good->desc, false));
    AUtil::fitTextCustomSizeHeight(desc, minimumDataSize);
    buyValue->setString(std::to_string(good->fame.get()));
}

void GuildWarShopPopup::Container::touchBuyButton()
{
    if (!layer || !good || !MainScene::layer)
        return;
    // A first check on the device that spares a request; fame equal to the price passes, so 500
    // fame can buy a good for 500. The server can still refuse for too little fame.
    if (MainScene::layer->guildSummary.fame.get() < static_cast<std::int64_t>(good->fame.get())) {
        layer->popupBottomModal(modalMessage, plainMessage, textOf("#NeedFame"), {}, {});
        return;
    }
    // The answer captures the good's pointer and not the row, which may be rebuilt while the
    // question is open.
    const stWarShop* wanted = good;
    layer->popupBottomModal(modalQuestion, plainMessage, textOf("#BuyQuestion"), {}, [wanted](int answer) {
        // The shop may have closed before the answer, so the layer is checked again.
        if (answer == answerYes && layer)
            layer->buy(*wanted);
    });
}
