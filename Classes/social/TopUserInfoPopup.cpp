/*
 * Shows the player's profile: name, flag, main gangster with its stars and animated figure, totals
 * and one row per server. init binds the layout and keeps the localized formats, onEnterFinished
 * raises the panel and fills it through dataSet, and onExitStarted hands back the lift. reDataSet
 * puts another main gangster in place and saves it. The rename and server-move answers come back
 * through callbacks that find the popup by the static layer pointer. moveToServer saves the state
 * of the server being left, clears what is held in memory and restarts at the title.
 */
#include "social/TopUserInfoPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "battle/AObject.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "net/ANetManager.h"
#include "social/AccountScreens.h"
#include "social/GameRestart.h"
#include "social/RenamePopup.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float closeZoom = -0.1f;
constexpr float buttonZoom = -0.025f;
constexpr float minimumLabelSize = 12;
constexpr float minimumFitSize = 14;
constexpr int superRarity = 7;
constexpr float figureLoadScale = 0.15f;
constexpr float figureScale = 1.2f;
constexpr float mixSeconds = 0.2f;
constexpr int renamePriceKey = 1;
constexpr int firstServer = 2;
constexpr int secondServer = 3;
constexpr int descCount = 4;
constexpr int renamedAnswer = 2;
/// Fame and marks are stored split at this unit in every language.
constexpr std::uint64_t markUnit = 100'000'000;

/// Fills a format with one text argument; a format without "%s" is shown as it stands.
std::string formatWith(const std::string& format, const std::string& argument)
{
    // Replaces the first "%s" alone: "Count: %s" with "1,204" gives "Count: 1,204". The argument
    // is not searched in turn, so a player name that contains "%s" is shown as typed.
    const std::size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

/// The main gangster as the main scene shows it: the owned record when there is one, else the table row.
std::pair<stGangsterData*, const stGangster*> mainGangster()
{
    UserDataManager* user = UserDataManager::getInstance();
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    if (owned != UserDataManager::mapGangsterData.end() && owned->second && owned->second->row)
        return {owned->second.get(), owned->second->row};
    // The null first half tells dataSet that there is no owned record, so the stars come from the
    // row's startRarity.
    return {nullptr, DataLoader::getInstance()->getGangsterData(user->getMainGster())};
}

} // namespace

TopUserInfoPopup* TopUserInfoPopup::layer = nullptr;
// While this is empty, or when it returns null, the gangster button does nothing beyond its click
// sound.
std::function<engine::Ref<engine::Node>()> TopUserInfoPopup::gangsterChooser;

engine::Ref<TopUserInfoPopup> TopUserInfoPopup::create()
{
    return engine::make<TopUserInfoPopup>();
}

TopUserInfoPopup::TopUserInfoPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopUserInfoPopupN.csb");
}

TopUserInfoPopup::~TopUserInfoPopup()
{
    // Clears the pointer just when it still names this popup, so a successor that was made earlier
    // than this destructor runs keeps its own.
    if (layer == this)
        layer = nullptr;
}

// Binds a row to its layout node. The tap handler holds this Server's address, so the Server must
// stay where it is once it has been assigned.
TopUserInfoPopup::Server& TopUserInfoPopup::Server::operator=(engine::Node* node)
{
    row = node;
    serverName = node->child<engine::Text>("serverName");
    curName = node->child<engine::Text>("curName");
    moveButton = node->child<engine::Button>("moveButton");
    moveLabel = moveButton->child<engine::Text>("moveLabel");
    moveButton->setZoomScale(buttonZoom);
    moveButton->onTap([this] { touchMoveButton(); });
    for (const char* name : {"h", "n"})
        if (engine::Node* mark = moveButton->getChildByName(name))
            mark->setVisible(false);
    return *this;
}

bool TopUserInfoPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    auto* closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    panel = scrollNode->child("panel");
    mainBack = panel->child("mainBack");
    nickName = mainBack->child<engine::Text>("nickName");
    gsterCount = mainBack->child<engine::Text>("gsterCount");
    toolCount = mainBack->child<engine::Text>("toolCount");
    mainGster = mainBack->child<engine::Text>("mainGster");
    const DataLoader* data = DataLoader::getInstance();
    // The text placed in the layout is the key to the localized format. It has to be read here,
    // before dataSet overwrites the labels with filled-in text.
    gsterFormat = data->getLocalizedString(gsterCount->getString(), true);
    toolFormat = data->getLocalizedString(toolCount->getString(), true);
    mainFormat = data->getLocalizedString(mainGster->getString(), true);
    if (data->isDeviceLanguageFont) {
        localFontTTF(nickName);
    } else {
        localFontSystem(nickName);
        nickName->setOutline({110, 110, 110, 255}, 1);
        nickName->setShadow({0, 0, 0, 255}, {2, -2});
    }
    for (engine::Text* text : {gsterCount, toolCount, mainGster})
        localFontTTF(text);

    auto* flagButton = mainBack->child<engine::Button>("falgButton");
    flagButton->setZoomScale(buttonZoom);
    flagButton->onTap([this] { touchFlagButton(); });
    flag = flagButton->child<engine::ImageView>("flag");
    nickButton = mainBack->child<engine::Button>("nickButton");
    nickButton->setZoomScale(buttonZoom);
    nickButton->onTap([this] { touchNickButton(); });
    localText(nickButton, "nickLabel");
    auto* gsterButton = mainBack->child<engine::Button>("gsterButton");
    gsterButton->setZoomScale(buttonZoom);
    gsterButton->onTap([this] { touchMainGsterButton(); });
    localText(gsterButton, "gsterLabel");
    iconEdge = mainBack->child<engine::ImageView>("iconEdge");
    spine = iconEdge->child("spine");
    // The layout counts stars from 1, the array from 0: stars[0] is "star1".
    for (int n = 0; n < starCount; ++n)
        stars[static_cast<std::size_t>(n)] = iconEdge->child("star" + std::to_string(n + 1));

    // Runs one past descCount: a missing "desc1" to "desc4" makes init fail, because dataSet
    // writes into them, while "desc5" may be absent.
    for (int n = 1; n <= descCount + 1; ++n) {
        engine::Text* desc = panel->findChild<engine::Text>("desc" + std::to_string(n));
        if (desc)
            localFitWidthText(desc, minimumLabelSize);
        else if (n <= descCount)
            return false;
    }
    if (auto* desc6 = panel->findChild<engine::Text>("desc6"))
        localText(desc6);
    for (std::size_t index = 0; index < servers.size(); ++index) {
        Server& server = servers[index];
        // Calls Server's operator=, which finds the labels, so it must come before the lines below
        // that use them. The name format is again taken from the layout's text before dataSet
        // replaces it.
        server = panel->child("server" + std::to_string(index + 1));
        server.serverIndex = serverIndexes[index];
        server.nameFormat = data->getLocalizedString(server.curName->getString(), true);
        localFontTTF(server.serverName);
        localText(server.moveLabel);
        server.row->setVisible(true);
    }

    // The lift is remembered so that onExitStarted can give the same amount back.
    listLift = enterTopMenuScreen(panel->getContentSize().height + roomMargin, modalBack);
    return true;
}

void TopUserInfoPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Only on the screen does the panel know where the tab bar lies: it rises until it ends above the bar.
    const float shortfall = MainBottomLayer::bottomBarHeight + tabBarGap - panel->convertToWorldSpace({0, 0}).y;
    if (shortfall > 0 && MainScene::layer) {
        MainScene::layer->setListNodeHeight(shortfall);
        // The extra rise joins the first one; without this, leaving would hand back less than was
        // raised.
        listLift += shortfall;
        if (modalBack)
            modalBack->setContentSize(
                {modalBack->getContentSize().width, modalBack->getContentSize().height + shortfall});
    }
    // Looked up on entry rather than in init, so the panel shows the main gangster as it stands
    // when the screen opens.
    const auto [data, row] = mainGangster();
    dataSet(data, row);
}

void TopUserInfoPopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    leaveTopMenuScreen(listLift);
}

void TopUserInfoPopup::showRarityFrame()
{
    // Clamped at both ends, so a rarity beyond the last frame picture uses the last one and a
    // negative one the first.
    const auto index =
        static_cast<std::size_t>(std::clamp(shownStars, 0, static_cast<int>(rarityFrameImages.size()) - 1));
    const engine::Size box = iconEdge->getContentSize();
    iconEdge->loadTexture(rarityFrameImages[index]);
    iconEdge->setContentSize(box);
}

void TopUserInfoPopup::showStars(float spacing)
{
    for (engine::Node* star : stars)
        star->setVisible(false);
    // The clamp keeps the index inside the array whatever the rarity says.
    const int count = std::clamp(shownStars, 0, starCount);
    for (int n = 0; n < count; ++n)
        stars[static_cast<std::size_t>(n)]->setVisible(true);
    // The row of stars is centred under the figure.
    const float first = iconEdge->getContentSize().width / 2 - static_cast<float>(count - 1) * 0.5f * spacing;
    // Hidden stars are placed too. With a width of 200, 3 stars and a spacing of 20, the first
    // lies at 100 - 2 * 0.5 * 20 = 80 and the others shown at 100 and 120.
    for (int n = 0; n < starCount; ++n)
        stars[static_cast<std::size_t>(n)]->setPositionX(first + static_cast<float>(n) * spacing);
}

// Fills the whole panel. Both arguments may be null: without a row the gangster's name is blank
// and setSpine returns at once.
void TopUserInfoPopup::dataSet(stGangsterData* data, const stGangster* row)
{
    mainData = data;
    mainRow = row;
    // Must be set before showRarityFrame, setSpine and showStars, which all read it.
    shownStars = data ? data->getRarity() : (row ? row->startRarity : 0);
    showRarityFrame();

    UserDataManager* user = UserDataManager::getInstance();
    nickName->setString(user->getNickName());
    gsterCount->setString(
        formatWith(gsterFormat, GameMaster::toStringCommaEx(UserDataManager::mapGangsterData.size())));
    toolCount->setString(formatWith(toolFormat, GameMaster::toStringCommaEx(user->getToolCount())));
    mainGster->setString(formatWith(mainFormat, row ? row->name : std::string()));

    // Zero means not yet worked out. The total is kept between openings of the screen, and
    // moveToServer sets it back to zero so that it is reckoned anew here.
    if (PowerFigures::myTotalPower.get() == 0)
        PowerFigures::myTotalPower.set(ANetManager::getInstance()->getGangsterTotalPower());
    // A high part of 3 and a low part of 25,000,000 make 325,000,000. The sum is done in 64 bits,
    // as a high part of 50 already gives 5,000,000,000.
    const std::uint64_t marks =
        static_cast<std::uint64_t>(user->getMarkHighSum()) * markUnit + static_cast<std::uint64_t>(user->getMarkSum());
    // The order is that of the layout's "desc1" to "desc4": rebirths, marks, highest round, total
    // power.
    const std::array<std::string, descCount> values{GameMaster::toStringCommaEx(user->getRebirth()),
                                                    GameMaster::toStringCommaEx(marks),
                                                    GameMaster::toStringCommaEx(user->getRoundMax()),
                                                    GameMaster::toStringCommaEx(PowerFigures::myTotalPower.get())};
    for (int n = 0; n < descCount; ++n) {
        auto* value = panel->child<engine::Text>("desc" + std::to_string(n + 1) + "/descValue" + std::to_string(n + 1));
        value->setString(values[static_cast<std::size_t>(n)]);
        // Marks and total power, the second and fourth values, are shrunk to fit their width; the
        // other two keep their size.
        if (n == 1 || n == 3)
            AUtil::fitTextCustomSizeWidth(value, minimumFitSize);
    }
    // Both nodes are optional, and without a creation date the label keeps the layout's text.
    if (auto* desc5 = panel->findChild<engine::Node>("desc5"))
        if (auto* created = desc5->findChild<engine::Text>("descValue5"); created && !user->login.createDate.empty()) {
            created->setString(TimeManager::utcTimeToLocalTime(user->login.createDate));
            AUtil::fitTextCustomSizeWidth(created, minimumFitSize);
        }
    AUtil::fitTextCustomSizeWidth(nickName, minimumFitSize);
    setSpine();
    showStars(starSpacing);
    // A rename count of zero hides the button, so a rename from here is charged at a multiple of 2
    // or more once the count is positive.
    nickButton->setVisible(user->getRenameCount() != 0);

    // Taken by row, so the row order must agree with moveToServer, which files the name of server
    // 2 as the first, of server 3 as the second and of any other as the third.
    const std::array<std::string, 3> names{user->getServerName1(), user->getServerName2(), user->getServerName3()};
    for (std::size_t index = 0; index < servers.size(); ++index) {
        Server& server = servers[index];
        server.serverName->setString(textOf("#ServerName" + std::to_string(index + 1)));
        const bool current = server.serverIndex == user->serverIndexPlain;
        server.moveLabel->setString(textOf(current ? "#Connecting" : "#Move"));
        server.moveButton->setEnabled(!current);
        // The stored names are written on leaving a server, so the current row uses the live
        // nickname instead. An empty name shows the "#NotAccount" text.
        const std::string name = current ? user->getNickName() : names[index];
        server.curName->setString(formatWith(server.nameFormat, name.empty() ? textOf("#NotAccount") : name));
        for (engine::Text* text : {server.serverName, server.moveLabel, server.curName})
            AUtil::fitTextCustomSizeWidth(text, minimumFitSize);
    }
    if (!user->getCountry().empty())
        setFlag(user->getCountry());
}

void TopUserInfoPopup::setFlag(const std::string& code)
{
    // Only flags the game carries: a code from elsewhere leaves the flag as it is.
    showFlag(flag, code);
}

void TopUserInfoPopup::setSpine()
{
    if (!mainRow)
        return;
    // Rarity 7 and above takes the second atlas: 6 uses atlas, 7 uses atlasSuper.
    const std::string& atlas = shownStars < superRarity ? mainRow->atlas : mainRow->atlasSuper;
    if (mainRow->spine.empty() || atlas.empty())
        return;
    engine::SkeletonData* skeletonData = AObject::getSkeleRendererCache(atlas, mainRow->spine, figureLoadScale);
    if (!skeletonData)
        return;
    // The old figure goes only now that the new data is there; each early return above leaves it
    // standing.
    spine->removeAllChildren();
    auto figure = engine::make<engine::Skeleton>(skeletonData);
    figure->setColor({255, 255, 255, 255});
    figure->setScale(figureScale);
    figure->setRootScaleX(-1);
    // Each pair is one direction of change, blended over 0.2 seconds. They are set before the
    // queue is built, so that its entries can use them.
    for (auto [from, to] : {std::pair{"Idle", "Move"}, std::pair{"Move", "Attack"}, std::pair{"Attack", "Idle"},
                            std::pair{"Move", "Idle"}, std::pair{"Idle", "Business"}})
        skeletonData->setMix(from, to, mixSeconds);
    // The number after the loop flag is the delay in seconds: idle for 3, move, attack twice, then
    // on through the list. The closing "Business" loops on, since nothing is queued behind it.
    figure->setAnimation("Idle", true);
    // A rig without one of these simply skips it.
    figure->addAnimation("Move", true, 3);
    figure->addAnimation("Attack", false);
    figure->addAnimation("Attack", false);
    figure->addAnimation("SKill", false);
    figure->addAnimation("Idle", true, 0);
    figure->addAnimation("Move", true, 3);
    figure->addAnimation("Idle", true, 3);
    figure->addAnimation("Business", true, 5);
    spine->addChild(figure);
}

void TopUserInfoPopup::reDataSet(stGangsterData* data)
{
    // Takes just an owned gangster with a table row; anything else leaves the screen and the saved
    // choice as they were.
    if (!data || !data->row)
        return;
    mainData = data;
    mainRow = data->row;
    shownStars = data->getRarity();
    showRarityFrame();
    setSpine();
    showStars(pickedStarSpacing);
    mainGster->setString(formatWith(mainFormat, mainRow->name));
    UserDataManager* user = UserDataManager::getInstance();
    // Both are stored because mainGangster looks for the UID first and falls back to the id. They
    // are set before the main scene refreshes, so that it can read the new choice.
    user->setMainGster(mainRow->id);
    user->setMainGsterUID(data->uidText);
    if (MainScene::layer)
        MainScene::layer->dataSet();
    user->saveUserInfo(true, true, true);
}

void TopUserInfoPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void TopUserInfoPopup::touchNickButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    auto popup = CommonRenamePopup::create();
    if (!popup)
        return;
    // The profile renames a named player: the popup shows the price that the callback below pays.
    popup->dataSet(true, [](int answer, const std::string& name) {
        // Any other answer costs and changes nothing. The popup is reached through layer, not a
        // captured pointer, because the profile may have closed in the meantime.
        if (answer != renamedAnswer || !layer)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        layer->nickName->setString(name);
        user->setNickName(name);
        const stEtc* price = DataLoader::getInstance()->getEtcData(renamePriceKey);
        const int count = user->getRenameCount();
        // The price grows with each rename: a base of 100 and a count of 2 take 100 * 3 = 300
        // gems. The count is raised afterwards, so the charge rests on the old one; without a
        // price row the charge is 0.
        user->addGem(-(price ? price->buyGem.get() : 0) * (count + 1), true, false);
        if (MainScene::layer) {
            MainScene::layer->dataSet();
            MainScene::layer->dataSetGem();
        }
        user->setRenameCount(count + 1);
        user->saveUserInfo(true, true, true);
    });
    addChild(popup);
}

void TopUserInfoPopup::touchMainGsterButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (gangsterChooser)
        if (auto chooser = gangsterChooser())
            addChild(chooser);
}

void TopUserInfoPopup::touchFlagButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // The country popup hangs on the main scene, above this panel, so it cannot open without that
    // scene.
    if (!MainScene::layer)
        return;
    if (auto popup = TopUserInfoCountryPopup::create())
        MainScene::layer->addChildBase(popup, MainScene::fullScreenZ);
}

void TopUserInfoPopup::Server::touchMoveButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (!layer)
        return;
    // Copied because the question is answered later, when this Server may be gone; the callback
    // then checks layer before it moves.
    const int target = serverIndex;
    const std::string question = formatWith(textOf("#ServerMoveQustion"), serverName->getString());
    layer->popupBottomModal(modalQuestion, questionHeight, question, {}, [target](int answer) {
        if (answer == answerYes && layer)
            layer->moveToServer(target);
    });
}

void TopUserInfoPopup::moveToServer(int serverIndex)
{
    UserDataManager* user = UserDataManager::getInstance();
    ANetManager* net = ANetManager::getInstance();
    // Goes out before the session key and user id are cleared below.
    if (user->isEnableNet())
        sendRequest(serverMoveReportRequest, {{"r", user->getRoundValue()}}, {});
    // Files the nickname under the server being left, so that its row can still show it from
    // another server.
    const int current = user->serverIndexPlain;
    if (current == firstServer)
        user->setServerName1(user->getNickName());
    else if (current == secondServer)
        user->setServerName2(user->getNickName());
    else
        user->setServerName3(user->getNickName());
    // Only the stored choice: the files below still belong to the server being left.
    user->setServerIndexP(AValue<int>{serverIndex}.getText());
    // The saves follow the setters, to take in their values, and precede the resets below, so that
    // the cleared times are not what gets written.
    user->saveSettingFile(false);
    user->saveGangsterInfo(false, true, false);
    user->saveUserInfo(true, true, false);
    user->saveQuestInfo(false);
    user->saveAreaInfo(nullptr, true, false);

    // These outlive the screen, so without the resets the next server would start with this one's
    // post, powers, timers and idle earnings.
    MainScene::postBox.clear();
    LeaguePowers::clear();
    PowerFigures::myTotalPower.set(0);
    user->reflashHireTime = user->reflashToolTime = 0;
    user->cloudSaveTime = 0;
    user->videoTime.fill(0);
    TimeManager::idleTotalTime = TimeManager::idleBattleGold = TimeManager::idleAreaGold = 0;
    TimeManager::getInstance()->idleMark.set(0);
    // The ban and the session belong to the account on the server being left.
    user->banUser = false;
    net->sessionKey.clear();
    net->userId = 0;
    // Stays last: by now the files are written and the old session is cleared.
    restartAtTitle(RestartKind::Ordinary);
}
