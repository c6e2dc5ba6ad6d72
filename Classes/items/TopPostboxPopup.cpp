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
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float minimumDataSize = 14;
constexpr float slotMessage = 300;
constexpr engine::Color dimmedButton{100, 100, 100, 255};
constexpr engine::Color litButton{255, 255, 255, 255};
constexpr std::string_view creditPicture = "option_credit.png";
constexpr float fameGrowth = 1.25f;
constexpr engine::Color fameRiseColor{255, 255, 100, 255};
constexpr float fameRiseSeconds = 0.5f;
constexpr float fameRise = 15;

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
    UserDataManager::waitForSaves();
    engine::Director::getInstance()->openAddress(settings::storeAddress);
    engine::Director::getInstance()->end();
}

} // namespace

TopPostboxPopup* TopPostboxPopup::layer = nullptr;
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
    for (int index = 0; index < rowCount; ++index) {
        PostList& row = postLists[static_cast<std::size_t>(index)];
        row.setWidget(panel->child<engine::Widget>("postList" + std::to_string(index + 1)));
        row.setVisible(false);
    }
    panelDetail = panel->child("panelDetail");
    leftButton = panelDetail->child<engine::Button>("leftButton");
    rightButton = panelDetail->child<engine::Button>("rightButton");
    for (engine::Button* button : {leftButton, rightButton})
        button->setZoomScale(-0.1f);
    leftButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchLeftButton();
    });
    rightButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchRightButton();
    });
    auto* intro = panelDetail->child<engine::Text>("introText");
    localText(intro);
    introText = intro;
    pageText = panelDetail->child<engine::Text>("page");
    localFitWidthText(panelDetail, "introText2", minimumLabelSize);
    auto* empty = panel->child<engine::Text>("emptyText");
    localText(empty);
    emptyText = empty;
    emptyText->setVisible(false);
    fameBack = panel->findChild("fameBack");
    if (fameBack) {
        fameImage = fameBack->child("fameImage");
        fameValue = fameBack->child<engine::Text>("fameValue");
        fameFontSize = fameValue->getFontSize();
        fameImageScale = fameImage->getScale();
    }
    enablePageButton(leftButton, false);
    choosePageSize();
    dataSet();
    return true;
}

void TopPostboxPopup::choosePageSize()
{
    pageSize = basePageSize;
    if (frame.enter(panel, modalBack))
        return;
    const float spare = frame.spareHeight() / rowPitch;
    if (spare > 1 && spare < 2)
        pageSize = basePageSize + 1;
    else if (spare >= 2)
        pageSize = basePageSize + 2;
    const float extra = static_cast<float>(pageSize - basePageSize) * rowPitch;
    panelDetail->setPositionY(panelDetail->getPositionY() - extra);
    if (engine::Node* back = panel->findChild("panelBack"))
        back->setContentSize({back->getContentSize().width, back->getContentSize().height + extra});
}

void TopPostboxPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    if (vPostboxData.empty()) {
        emptyText->setVisible(true);
        for (engine::Node* node : {static_cast<engine::Node*>(pageText), static_cast<engine::Node*>(leftButton),
                                   static_cast<engine::Node*>(rightButton), introText})
            node->setVisible(false);
        return;
    }
    if (static_cast<int>(vPostboxData.size()) <= pageSize)
        enablePageButton(rightButton, false);
}

void TopPostboxPopup::onExit()
{
    MainBottomLayer::onExit();
    const bool allTaken =
        std::all_of(vPostboxData.begin(), vPostboxData.end(), [](const stPostBoxData& post) { return post.taken; });
    frame.leave("postNew", allTaken);
}

void TopPostboxPopup::enablePageButton(engine::Button* button, bool enabled)
{
    button->setEnabled(enabled);
    button->setColor(enabled ? litButton : dimmedButton);
}

void TopPostboxPopup::dataSet()
{
    for (int index = 0; index < pageSize; ++index) {
        postLists[static_cast<std::size_t>(index)].setVisible(false);
        postLists[static_cast<std::size_t>(index)].post = nullptr;
    }
    const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(pageSize), vPostboxData.size());
    for (std::size_t index = 0; index < shown; ++index) {
        const std::size_t at = static_cast<std::size_t>(page * pageSize) + index;
        if (at >= vPostboxData.size()) {
            enablePageButton(rightButton, false);
            break;
        }
        postLists[index].dataSet(&vPostboxData[at]);
    }
    setPageCounter();
    if (MainScene::layer)
        dataSetFame(MainScene::layer->guildSummary.fame.get());
}

void TopPostboxPopup::setPageCounter()
{
    const int posts = static_cast<int>(vPostboxData.size());
    const int pages = (posts + pageSize - 1) / pageSize;
    pageText->setString(formatText("%d/%d", {page + 1, pages}));
    if (page + 1 >= pages)
        enablePageButton(rightButton, false);
}

void TopPostboxPopup::touchRightButton()
{
    ++page;
    enablePageButton(leftButton, true);
    dataSet();
}

void TopPostboxPopup::touchLeftButton()
{
    if (page == 0)
        return;
    --page;
    for (int index = 0; index < pageSize; ++index) {
        const int post = page * pageSize + index;
        postLists[static_cast<std::size_t>(index)].dataSet(&vPostboxData[static_cast<std::size_t>(post)]);
    }
    enablePageButton(rightButton, true);
    if (page == 0)
        enablePageButton(leftButton, false);
    setPageCounter();
}

void TopPostboxPopup::recvHttpRequest(stPostBoxData& post)
{
    post.taken = true;
    // The reply may come after the box has closed or been refilled: it works on its own copy.
    const stPostBoxData claimed = post;
    requestWithIndicator(listNode, claimRequest, {{"pid", claimed.pid}},
                         [claimed](int, bool ok, const engine::ValueMap& reply) {
                             if (!ok || intOf(reply, "ret") != 1) {
                                 // Nothing was given up: the post can be claimed again.
                                 for (stPostBoxData& each : vPostboxData)
                                     if (each.pid == claimed.pid)
                                         each.taken = false;
                                 if (layer)
                                     layer->dataSet();
                                 return;
                             }
                             reward::Granted won = reward::grant(claimed.type.get(), claimed.value.get(), reply);
                             if (!layer)
                                 return;
                             if (claimed.type.get() == reward::Fame && reply.contains("fame")) {
                                 layer->showFameUpEffect(claimed.value.get());
                                 layer->dataSetFame(int64Of(reply, "fame"));
                             }
                             layer->won = std::move(won);
                             layer->wonIndex = 0;
                             layer->showWon();
                         });
}

void TopPostboxPopup::showWon()
{
    if (!won.gangsters.empty())
        showGangster();
    else if (!won.tools.empty())
        showTool();
    else if (!won.medals.empty())
        showMedal();
}

template <class Item, class Make>
static engine::Ref<engine::Node> nextDetail(const std::vector<Item>& items, std::size_t& index, const Make& make)
{
    while (index < items.size()) {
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
    fameValue->setFontSize(fameFontSize);
    fameValue->setString(GameMaster::toStringCommaEx(total));
    localFitWidthText(fameValue, minimumDataSize);
}

void TopPostboxPopup::showFameUpEffect(std::int64_t amount)
{
    if (!fameBack)
        return;
    fameImage->setScale(fameImageScale * fameGrowth);
    fameImage->runAction(engine::act::scaleTo(fameRiseSeconds, fameImageScale));
    engine::Text* rise = MainScene::allocValueUpText();
    rise->setTextColor(fameRiseColor);
    rise->setOpacity(255);
    rise->setString(GameMaster::toStringShortText(amount));
    rise->setPosition(fameImage->getPosition());
    fameBack->addChild(rise);
    rise->runAction(engine::act::sequence({engine::act::parallel({engine::act::fadeOut(fameRiseSeconds),
                                                                  engine::act::moveBy(fameRiseSeconds, {0, fameRise})}),
                                           engine::act::call([rise] { MainScene::freeValueUpText(rise); })}));
}

// ---- One row -----------------------------------------------------------------------------------------------------

void TopPostboxPopup::PostList::setWidget(engine::Widget* row)
{
    widget = row;
    icon = row->child<engine::ImageView>("icon");
    iconEdge = icon->child<engine::ImageView>("iconEdge");
    gm = icon->child("gm");
    name = BaseLayer::localFontTTF(row, "name");
    desc = BaseLayer::localFontTTF(row, "desc");
    descFontSize = desc->getFontSize();
    timeLeft = BaseLayer::localFontTTF(row, "timeLeft");
    rewardButton = row->child<engine::Button>("rewardButton");
    rewardIcon = rewardButton->child<engine::ImageView>("rewardIcon");
    rewardValue = rewardButton->child<engine::Text>("rewardValue");
    rewardButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchRewardButton();
    });
}

void TopPostboxPopup::PostList::dataSet(stPostBoxData* shown)
{
    post = shown;
    DataLoader* data = DataLoader::getInstance();
    name->setString(data->getLocalizedString(post->title, false));
    desc->setString(data->getLocalizedString(post->desc, false));
    if (post->leagueRank > 0)
        desc->setString(
            formatText(AUtil::formatEnglishSt(textOf("#LeagueRewardDesc"), post->leagueRank), {post->leagueRank}));
    // Two lines fit between the title and the time left; a longer text shrinks.
    desc->setFontSize(descFontSize);
    AUtil::fitTextCustomSizeHeight(desc, minimumDataSize);
    if (const auto picture = lookupText(rewardIcons, post->icon)) {
        icon->loadTexture(*picture);
        gm->setVisible(false);
    } else {
        icon->loadTexture(creditPicture);
        gm->setVisible(true);
    }
    const bool update = isUpdateNotice(*post);
    rewardIcon->loadTexture(reward::pictureOf(post->type.get(), update));
    rewardValue->setString(reward::valueTextOf(post->type.get(), post->value.get(), update));
    BaseLayer::localFitWidthText(rewardValue, minimumDataSize);
    timeLeft->setString(GameMaster::toStringTimeLeft(post->min));
    BaseLayer::localFitWidthText(timeLeft, minimumDataSize);
    rewardButton->setEnabled(!post->taken);
    setVisible(true);
}

void TopPostboxPopup::PostList::touchRewardButton()
{
    if (!post)
        return;
    if (post->taken) {
        rewardButton->setEnabled(false);
        return;
    }
    const int kind = post->type.get();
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
    layer->wonIndex = 0;
    layer->recvHttpRequest(*post);
    rewardButton->setEnabled(false);
}
