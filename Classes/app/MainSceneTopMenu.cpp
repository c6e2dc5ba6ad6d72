#include "BuildSettings.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "net/ANetManager.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

namespace {

constexpr float firstRebirthHeight = 300;
constexpr int versionCode = 1;
/// From this many rebirths the top menu is a row of icons.
constexpr int simpleMenuRebirths = 3;
constexpr float simpleRowStep = 70;
constexpr float simplePostX = -715;
constexpr float simpleGuildX = 105;
constexpr float simpleEventX = 172;
constexpr float simpleMedalX = -48;
constexpr float simpleRaise = 25;
constexpr float simpleSmallScale = 0.9f;
constexpr float simpleSecondRow = 102;
constexpr float simpleBubbleDrop = 15;
constexpr int englishLanguage = 0;
/// Languages whose labelled form draws the second row on the left closer together.
constexpr std::array closeRowLanguages{9, 1, 19, 8};

} // namespace

std::array<std::function<engine::Ref<engine::Node>()>, MainScene::topMenuCount> MainScene::topMenuScreens;
std::function<engine::Ref<engine::Node>(std::function<void(int answer, const std::string& name)>)>
    MainScene::createRenamePopup;
std::vector<stPostBoxData> MainScene::postBox;

void MainScene::bindTopMenu()
{
    const auto bind = [this](engine::Node* holder, std::string_view name, int index) {
        auto* button = holder ? holder->findChild<engine::Widget>(name) : nullptr;
        if (!button)
            return;
        button->setUserData(index);
        if (auto* pressable = dynamic_cast<engine::Button*>(button))
            pressable->setZoomScale(-0.05f);
        button->onTap([this, index] { touchTopButton(index); });
    };
    for (int index = 0; index < 6; ++index)
        bind(topRNode, "topButton" + std::to_string(index + 1), index);
    bind(topLNode, "iconButton", topMenuProfile);
    bind(topLNode, "eventButton", topMenuGuild);
    bind(topRNode, "chatButton", topMenuChat);
    bind(topRNode, "medalButton", topMenuMedals);
    bind(topLNode, "outgoingButton", topMenuOutgoing);
    bind(topLNode, "noteButton", topMenuNotes);
    bind(topLNode, "subeButton", topMenuWanted);
}

void MainScene::chooseTopMenuForm()
{
    UserDataManager* user = UserDataManager::getInstance();
    const bool simple = user->getSimpleTopMenu() == 1 || user->getRebirth() >= simpleMenuRebirths;
    isTopMenuLabel = !simple;
    // Once simple, always simple, even on an older save with fewer rebirths.
    if (simple && user->getSimpleTopMenu() == 0) {
        user->setSimpleTopMenu(1);
        user->saveSettingFile(true);
    }
    if (simple)
        layOutSimpleTopMenu();
    else
        nudgeLabelledTopMenu();
    fitBottomMenuLabels();
}

void MainScene::nudgeLabelledTopMenu()
{
    const int language = DataLoader::getInstance()->language;
    const auto moveLeft = [this](std::string_view name, float by) {
        if (engine::Node* button = topLNode->getChildByName(name))
            button->setPositionX(button->getPositionX() - by);
    };
    const auto labelOf = [this](int number) {
        engine::Node* button = topRNode->getChildByName("topButton" + std::to_string(number));
        return button ? button->findChild<engine::Text>("label") : nullptr;
    };
    // Languages with wide labels pull the second row of the left together.
    if (std::ranges::find(closeRowLanguages, language) != closeRowLanguages.end()) {
        moveLeft("eventButton", 10);
        moveLeft("outgoingButton", 20);
        moveLeft("noteButton", 40);
        moveLeft("subeButton", 55);
        moveLeft("chusukButton", 70);
    }
    if (language == englishLanguage) {
        if (engine::Text* reference = labelOf(4))
            for (const int number : {3, 5})
                if (engine::Text* label = labelOf(number))
                    label->setFontSize(reference->getFontSize());
        moveLeft("subeButton", 12);
        moveLeft("chusukButton", 20);
    }
    if (language == 1 || language == 19)
        if (engine::Text* reference = labelOf(3)) {
            const float size = reference->getFontSize() - 2;
            for (int number = 1; number <= 6; ++number)
                if (engine::Text* label = labelOf(number))
                    label->setFontSize(size);
        }
}

void MainScene::fitBottomMenuLabels()
{
    const auto labelOf = [this](int tab) {
        engine::Node* button = menuBack->getChildByName(tabNames[static_cast<std::size_t>(tab)]);
        return button ? button->findChild<engine::Text>("label") : nullptr;
    };
    // In English the shop's label matches the tools', so that the row reads even.
    if (DataLoader::getInstance()->language == englishLanguage)
        if (engine::Text* shop = labelOf(tabShop); shop && labelOf(tabTools))
            shop->setFontSize(labelOf(tabTools)->getFontSize());
}

void MainScene::layOutSimpleTopMenu()
{
    const auto hideLabel = [](engine::Node* button, std::string_view name = "label") {
        if (engine::Node* label = button ? button->getChildByName(name) : nullptr)
            label->setVisible(false);
    };
    engine::Node* first = topRNode->getChildByName("topButton1");
    if (!first)
        return;
    hideLabel(first);
    // The right row runs leftwards from the options, the wanted list among the top buttons.
    float x = first->getPositionX();
    for (const char* name : {"topButton3", "topButton4", "subeButton", "topButton5", "topButton6"}) {
        x -= simpleRowStep;
        if (engine::Node* button = topRNode->getChildByName(name)) {
            button->setPositionX(x);
            hideLabel(button);
        } else if (engine::Node* wanted = topLNode->getChildByName(name)) {
            const engine::Vec2 world = topRNode->convertToWorldSpace({x, first->getPositionY()});
            wanted->setPosition(topLNode->convertToNodeSpace(world));
            hideLabel(wanted);
        }
    }
    if (engine::Node* post = topRNode->getChildByName("topButton2")) {
        post->setPositionX(simplePostX);
        hideLabel(post);
    }
    engine::Node* guild = topLNode->getChildByName("eventButton");
    if (guild) {
        guild->setPositionX(simpleGuildX);
        hideLabel(guild, "eventLabel");
    }
    if (engine::Node* event = topLNode->getChildByName("chusukButton"))
        event->setPositionX(guild ? simpleEventX : simpleGuildX);

    engine::Node* medal = topRNode->getChildByName("medalButton");
    float rowY = first->getPositionY() - simpleSecondRow;
    if (medal) {
        medal->setPosition(simpleMedalX, medal->getPositionY() + simpleRaise);
        medal->setScale(simpleSmallScale);
        hideLabel(medal);
        rowY = medal->getPositionY();
    }
    x = simpleMedalX;
    for (const char* name : {"outgoingButton", "noteButton"}) {
        x -= simpleRowStep;
        if (engine::Node* button = topLNode->getChildByName(name)) {
            const engine::Vec2 world = topRNode->convertToWorldSpace({x, rowY});
            button->setPosition(topLNode->convertToNodeSpace(world));
            button->setScale(simpleSmallScale);
            hideLabel(button);
        }
    }
    if (engine::Node* chat = topRNode->getChildByName("chatButton")) {
        chat->setPosition(x - simpleRowStep, chat->getPositionY() + simpleRaise);
        hideLabel(chat, "chatLabel");
        if (engine::Node* bubble = chat->getChildByName("chatBack"))
            bubble->setPositionY(bubble->getPositionY() - simpleBubbleDrop);
    }
}

void MainScene::touchTopButton(int index)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (index == topMenuIndex)
        return;
    hideTutorials();
    // The notes and the wanted list open over the chat; every other screen takes its place.
    const bool chatHidden = index != topMenuNotes && index != topMenuWanted && hideChat();
    switch (index) {
    case topMenuPost: touchTopMenuPost(); break;
    case topMenuGuild:
        if (!touchTopMenuGuild() && chatHidden)
            showChat();
        break;
    case topMenuOutgoing:
        if (touchTopOutgoing())
            touchTopMenuHandler(index);
        break;
    case topMenuNotes:
        if (touchTopNote())
            touchTopMenuHandler(index);
        break;
    case topMenuWanted:
        if (touchTopSube())
            touchTopMenuHandler(index);
        break;
    case topMenuChat:
        if (touchTopMenuChat())
            touchTopMenuHandler(index);
        break;
    default: touchTopMenuHandler(index); break;
    }
}

bool MainScene::touchTopOutgoing()
{
    return checkEntry(topMenuOutgoing, {EntryCheck::Network, EntryCheck::Ban, EntryCheck::Nickname});
}

bool MainScene::touchTopNote()
{
    return checkEntry(topMenuNotes, {EntryCheck::Network, EntryCheck::Ban, EntryCheck::Nickname});
}

bool MainScene::touchTopSube()
{
    return checkEntry(topMenuWanted, {EntryCheck::Network});
}

bool MainScene::touchTopMenuChat()
{
    if (!checkEntry(topMenuChat, {EntryCheck::Network, EntryCheck::Nickname, EntryCheck::Ban}))
        return false;
    const int server = UserDataManager::getInstance()->serverIndex.get();
    if (!chatPopups.empty()) {
        if (chatServerIndex == server)
            return true;
        // A chat of another server: its channel closes and the chat is made again.
        ANetManager::getInstance()->sioClose();
        chatPopups.front()->removeFromParent();
        chatPopups.clear();
    }
    if (auto indicator = FullLoadingPopup::create())
        engine::Node::addChild(indicator, FullLoadingPopup::sceneZ, loadingTag);
    ANetManager::getInstance()->connectSocketIO();
    return false;
}

std::function<engine::Ref<engine::Node>(const Json&)> MainScene::realTimeMainScreen;

void MainScene::popupBottomRealMainLayer(const Json& reply)
{
    // A refusal must not leave the indicator blocking the screen for its whole time-out.
    modalNode->removeChildByTag(loadingTag);
    if (reply["ret"].int_value() != 1) {
        tellMessage(textOf("#GuildModFail"));
        return;
    }
    realRank = reply["rank"].int_value();
    realWin = reply["win"].int_value();
    realLose = reply["lose"].int_value();
    std::vector<int> wanted;
    for (const Json& id : reply["sube_list"].array_items())
        wanted.push_back(id.int_value());
    setSubeView(wanted, reply["sube_week"].int_value());
    if (realTimeMainScreen)
        if (auto screen = realTimeMainScreen(reply))
            hostScreen(screen, false);
}

void MainScene::removeLoadingPopup()
{
    removeChildByTag(loadingTag);
    modalNode->removeChildByTag(loadingTag);
}

int MainScene::leaderGangsterId() const
{
    if (mainGangster && mainGangster->row)
        return mainGangster->row->id;
    return UserDataManager::getInstance()->getMainGster();
}

void MainScene::restartFromTitle()
{
    // The loaded save may be another player's: the title logs in again when it is.
    GameMaster::gameEnterMode = 2;
    TitleScene::isLoadData = false;
    engine::Director::getInstance()->replaceScene(TitleScene::createScene());
}

bool MainScene::checkEntry(int index, const std::vector<EntryCheck>& checks)
{
    UserDataManager* user = UserDataManager::getInstance();
    for (const EntryCheck check : checks) {
        switch (check) {
        case EntryCheck::Network: {
            RequestPort* port = user->getRequestPort();
            if (!port || !port->isEnableNet()) {
                tellMessage(textOf("#ReqNetwork"));
                return false;
            }
            break;
        }
        case EntryCheck::Rebirth:
            if (user->getRebirth() <= 0) {
                tellMessage(textOf("#FirstRebirth"), firstRebirthHeight);
                return false;
            }
            break;
        case EntryCheck::Ban:
            if (user->banUser) {
                tellMessage(textOf("#BlockUser"));
                return false;
            }
            break;
        case EntryCheck::Nickname:
            if (user->getRenameCount() == 0 && createRenamePopup) {
                // The guild and the chat ask the server at once after naming; the others only run their checks
                // again.
                std::function<void()> retry = [index, checks] { layer->checkEntry(index, checks); };
                if (index == topMenuGuild)
                    retry = [] { layer->touchTopMenuGuild(); };
                else if (index == topMenuChat)
                    retry = [] {
                        if (layer->touchTopMenuChat())
                            layer->touchTopMenuHandler(topMenuChat);
                    };
                namingStep(std::move(retry));
                return false;
            }
            break;
        }
    }
    return true;
}

void MainScene::namingStep(std::function<void()> retry)
{
    auto popup = createRenamePopup([retry = std::move(retry)](int answer, const std::string& name) {
        if (answer != answerOk || !layer)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        layer->showNickName(name);
        user->setNickName(name);
        user->setRenameCount(1);
        user->saveUserInfo(true, true, true);
        if (retry)
            retry();
    });
    if (popup)
        modalNode->addChild(popup);
}

bool MainScene::touchTopMenuPost()
{
    requestWithIndicator(modalNode, postBoxRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        postBox.clear();
        if (!ok || !layer)
            return;
        if (const auto list = reply.find("list"); list != reply.end() && list->second.isVector()) {
            for (const engine::Value& item : list->second.asValueVector()) {
                if (!item.isMap())
                    continue;
                const engine::ValueMap& entry = item.asValueMap();
                stPostBoxData post;
                post.pid = textIn(entry, "pid");
                post.sender = textIn(entry, "sender");
                post.title = textIn(entry, "title");
                post.desc = textIn(entry, "desc");
                post.type.set(intOf(entry, "type"));
                post.value.set(int64Of(entry, "value"));
                post.min = intOf(entry, "min");
                post.leagueRank = intOf(entry, "leagueRank");
                post.update = intOf(entry, "update");
                post.icon = intOf(entry, "icon");
                postBox.push_back(std::move(post));
            }
        }
        layer->touchTopMenuHandler(topMenuPost);
    });
    return false;
}

bool MainScene::touchTopMenuGuild()
{
    if (!checkEntry(topMenuGuild, {EntryCheck::Network, EntryCheck::Rebirth, EntryCheck::Ban, EntryCheck::Nickname}))
        return false;
    UserDataManager* user = UserDataManager::getInstance();
    guildSummary.gift = 0;
    engine::ValueMap body{
        {"version", versionCode},       {"power", static_cast<double>(LeaguePowers::myPower.get())},
        {"name", user->getNickName()},  {"gster", static_cast<int>(UserDataManager::mapGangsterData.size())},
        {"tool", user->getToolCount()}, {"gem", user->getGem()}};
    requestWithIndicator(this, guildRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        // An answer without members is a failed request, not an empty guild.
        if (reply.empty())
            return;
        if (intOf(reply, "close") == 1) {
            layer->tellMessage(textOf("#ServerClosed"));
            return;
        }
        if (intOf(reply, "version_c") == 1) {
            layer->askForcedQuit(textOf("#UpdateRequireQ"), true);
            return;
        }
        if (intOf(reply, "ban") == 1) {
            layer->tellMessage(textOf("#BlockUser"));
            return;
        }
        layer->applyGuildReply(reply);
        layer->touchTopMenuHandler(topMenuGuild);
    });
    return false;
}

void MainScene::applyGuildReply(const engine::ValueMap& reply)
{
    GuildSummary& guild = guildSummary;
    guild.guid = intOf(reply, "guid");
    guild.skull.set(int64Of(reply, "skull"));
    if (guild.guid < 1) {
        guild.reqlist.clear();
        if (const auto list = reply.find("reqlist"); list != reply.end() && list->second.isVector())
            for (const engine::Value& id : list->second.asValueVector())
                guild.reqlist.push_back(id.asInt());
        return;
    }
    guild.grade = intOf(reply, "grade");
    guild.workpoint.set(intOf(reply, "workpoint"));
    guild.gift = intOf(reply, "gift");
    guild.intro = textIn(reply, "intro");
    guild.tmIdxMax = int64Of(reply, "tmIdxMax");
    if (const auto info = reply.find("info"); info != reply.end() && info->second.isMap()) {
        const engine::ValueMap& row = info->second.asValueMap();
        guild.info.guid = intOf(row, "guid");
        guild.info.gname = textIn(row, "gname");
        guild.info.gdesc = textIn(row, "gdesc");
        guild.info.count = intOf(row, "count");
        const int maxCount = intOf(row, "maxCount");
        guild.info.maxCount = maxCount < 1 ? stGuildInfo::defaultMaxCount : maxCount;
        guild.info.joinType = intOf(row, "joinType");
        guild.info.markBack = intOf(row, "markBack");
        guild.info.markIcon = intOf(row, "markIcon");
        guild.info.masterUid = intOf(row, "master_uid");
        guild.info.masterName = textIn(row, "master_name");
        guild.info.power = engine::valueAt(row, "power").asDouble();
        guild.info.powerAvg = engine::valueAt(row, "power_avg").asDouble();
        guild.info.stock = int64Of(row, "stock");
        guild.info.notics = textIn(row, "notics");
        guild.info.buildingLevel = intOf(row, "buildingLevel");
        if (const auto building = row.find("building"); building != row.end())
            setBuildingLevels(building->second);
    }
    guild.fame.set(int64Of(reply, "fame"));
    guild.league.set(intOf(reply, "league"));
    guild.enableLeague.set(intOf(reply, "enableLeague"));
}

void MainScene::touchTopMenuHandler(int index)
{
    const auto& make = topMenuScreens[static_cast<std::size_t>(index)];
    if (index == topMenuNotes || index == topMenuWanted) {
        if (make)
            if (auto screen = make())
                engine::Node::addChild(screen, fullScreenZ);
        return;
    }
    popupNode->removeChildByTag(popupTag);
    modalNode->removeAllChildren();
    hideQuickMenu();
    if (index == topMenuChat) {
        // The chat is made once and kept for the life of the scene.
        const bool kept = !chatPopups.empty();
        if (!kept && make)
            if (auto chat = make())
                chatPopups.push_back(chat);
        if (chatPopups.empty())
            return;
        quickButton->setVisible(false);
        if (!popupNode->getChildByTag(chatTag))
            popupNode->addChild(chatPopups.front(), chatZ, chatTag);
        if (kept)
            resetChat();
        topMenuIndex = index;
        return;
    }
    if (!make)
        return;
    auto screen = make();
    if (!screen)
        return;
    if (index == topMenuGuild && guildSummary.guid < 1) {
        engine::Node::addChild(screen, fullScreenZ);
        return;
    }
    quickButton->setVisible(false);
    popupNode->addChild(screen, popupZ, popupTag);
    topMenuIndex = index;
}

void MainScene::askForcedQuit(const std::string& question, bool unlessBanned)
{
    popupModal(modalQuestion, messageHeight, question, {}, [unlessBanned](int answer) {
        if (answer != answerYes)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        user->saveUserInfo(true, true, true);
        if (!(unlessBanned && user->banUser) && autoSaveOnQuit)
            autoSaveOnQuit();
        // The queued saves and the upload get a short while before the game ends.
        UserDataManager::waitForSaves();
        engine::Director::getInstance()->openAddress(settings::storeAddress);
        engine::Director::getInstance()->end();
    });
}
