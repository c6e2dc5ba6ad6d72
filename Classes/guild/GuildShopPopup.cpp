/*
 * Sells tools for skulls. init prepares the template row, and dataSet collects the tools that have
 * a skull price and builds one row for each. A tap on a row asks first and then calls buy, which
 * checks the tool slots and the skulls before it sends the request. The reply updates the balance
 * and grants the tool. The rows and the screen pointer are static, and late callbacks test that
 * pointer because the shop can close while a question or a request is open.
 */
#include "guild/GuildShopPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/RewardGrant.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildLobbyPopup.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float minimumDataSize = 14;
constexpr float plainMessage = 300;
constexpr float shopQuestion = 350;

// Goes through the current screen, so a result that arrives after the shop has closed is applied
// without a message.
void tellShop(const std::string& text)
{
    if (GuildShopPopup::layer)
        GuildShopPopup::layer->popupBottomModal(modalMessage, plainMessage, text, {}, {});
}

} // namespace

GuildShopPopup* GuildShopPopup::layer = nullptr;
std::vector<std::unique_ptr<GuildShopPopup::Container>> GuildShopPopup::vContainer;

engine::Ref<GuildShopPopup> GuildShopPopup::create()
{
    return engine::make<GuildShopPopup>();
}

GuildShopPopup::GuildShopPopup()
{
    listAsLaidOut = true;
    layer = this;
    // Loaded here so that the layout is in place when init calls MainBottomLayer::init.
    rootNode = engine::loadLayout(layoutFile);
}

GuildShopPopup::~GuildShopPopup()
{
    // The rows are static too. A shop destroyed after a newer one was opened must leave the newer
    // one's rows alone.
    if (layer == this) {
        layer = nullptr;
        vContainer.clear();
    }
}

std::vector<const stTool*> GuildShopPopup::offers()
{
    std::vector<const stTool*> found;
    // A price of 0 keeps a tool out of the shop. The pointers refer to the loader's own entries,
    // so the rows depend on that table staying in place.
    for (const auto& [id, tool] : DataLoader::getInstance()->toolTable)
        if (tool.skull.get() != 0)
            found.push_back(&tool);
    return found;
}

bool GuildShopPopup::init()
{
    // The three parts are used below without another check, so a layout that lacks one stops here.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    // Under the lobby raised as far as the name plate, the list gives way to fit above the tab bar.
    fitListAboveTabBar(scrollNode->child("panelBack"), containerSize.height);
    localText(scrollNode->child("titleBack"), "title");
    localText(scrollNode->child("titlePanel"), "label1");
    localFontTTF(container->child<engine::Text>("name"));
    localFontTTF(container->child<engine::Text>("desc"));
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    dataSet();
    return true;
}

void GuildShopPopup::dataSet()
{
    const std::vector<const stTool*> tools = offers();
    dataSet(static_cast<int>(tools.size()));
    // Row i shows tool i. The second bound keeps the loop inside vContainer should it hold fewer
    // rows than there are tools.
    for (std::size_t index = 0; index < tools.size() && index < vContainer.size(); ++index)
        vContainer[index]->dataSet(tools[index]);
}

void GuildShopPopup::dataSet(int count)
{
    // The widgets go before the Containers: their tap handlers hold a pointer to the Container,
    // and after clear() no pointer would be left to remove them by.
    for (const auto& row : vContainer)
        row->widget->removeFromParent();
    vContainer.clear();
    scrollView->setVisible(count > 0);
    const float rowHeight = containerSize.height;
    guildrows::fillRows(vContainer, count, scrollView, container, containerPos, rowHeight,
                        guildrows::layoutFor(container, rowHeight, 10), listSlider,
                        [](Container& row, engine::Node* widget, int) { row.setWidget(widget); });
}

void GuildShopPopup::Container::setWidget(engine::Node* row)
{
    widget = static_cast<engine::Widget*>(row);
    auto* holder = row->child("iconButton");
    icon = holder->child<engine::ImageView>("icon");
    iconEdge = holder->child<engine::ImageView>("iconEdge");
    name = row->child<engine::Text>("name");
    desc = row->child<engine::Text>("desc");
    buyButton = row->child<engine::Button>("buyButton");
    buyValue = buyButton->child<engine::Text>("buyValue");
    buyButton->onTap([this] {
        playButton();
        touchBuyButton();
    });
}

void GuildShopPopup::Container::dataSet(const stTool* shown)
{
    tool = shown;
    DataLoader* data = DataLoader::getInstance();
    icon->loadTexture(tool->icon);
    // Keeps the index within 0 to 9: a rarity of 12 takes frame 9 and one of -1 takes frame 0.
    const auto frame = static_cast<std::size_t>(std::clamp(tool->rarity, 0, 9));
    iconEdge->loadTexture(rarityFrameImages[frame]);
    name->setString(data->getLocalizedString(tool->name, false));
    AUtil::fitTextCustomSizeWidth(name, minimumDataSize);
    desc->setString(data->getLocalizedString(tool->toolText, false));
    AUtil::fitTextCustomSizeHeight(desc, minimumDataSize);
    buyValue->setString(std::to_string(tool->skull.get()));
}

void GuildShopPopup::Container::touchBuyButton()
{
    if (!layer || !tool)
        return;
    // The question stays open after the tap, and the rows may be rebuilt meanwhile. It therefore
    // keeps the tool's pointer and not this row.
    const stTool* wanted = tool;
    ask(layer, textOf("#BuyQuestion"), [wanted] {
        if (layer)
            layer->buy(wanted);
    });
}

void GuildShopPopup::buy(const stTool* tool)
{
    UserDataManager* user = UserDataManager::getInstance();
    // With 50 slots, a player holding 49 tools may buy and one holding 50 is told to add slots.
    if (user->getToolCount() >= user->toolSlot.get()) {
        tellShop(textOf("#SlotAddNeed"));
        return;
    }
    const std::int64_t price = tool->skull.get();
    // At a price of 300, 299 skulls lead to the question and 300 go on to the request. Without a
    // main scene this test is skipped.
    if (MainScene::layer && MainScene::layer->guildSummary.skull.get() < price) {
        popupBottomModal(modalQuestion, shopQuestion, textOf("#SkullNeed"), textOf("#GoShop"), [](int answer) {
            if (answer != answerYes)
                return;
            // The lobby takes this screen with it.
            if (GuildLobbyPopup::layer)
                GuildLobbyPopup::layer->removeFromParent();
            if (MainScene::layer)
                MainScene::layer->moveShopMenu();
        });
        return;
    }
    // The tool is kept with the request: the reply adds it even when the shop has closed.
    const int id = tool->id;
    requestWithIndicator(listNode, buyRequest, {{"id", id}, {"useSkull", price}},
                         [id](int, bool ok, const engine::ValueMap& reply) {
                             // Tests the main scene and not the shop, since a purchase has to be
                             // granted even when the shop is gone.
                             if (!ok || !MainScene::layer)
                                 return;
                             if (intOf(reply, "ret") != 1) {
                                 tellShop(textOf("#GuildModFail"));
                                 return;
                             }
                             // The skulls left come with the reply, so the price is not subtracted
                             // here. The tool is granted by its id alone.
                             reward::grant(reward::Skull, 0, reply);
                             reward::grant(reward::Tool, id, {});
                             tellShop(textOf("#ThankBilling"));
                         });
}
