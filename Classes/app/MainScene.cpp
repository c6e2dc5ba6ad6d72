/*
 * Runs the main scene: it places the bars and the list line, shows the player's figures, hosts the
 * battle view and asks before the game ends. init() loads the layout and publishes `layer`, the
 * list line and the bar heights that the panels measure against. The initStep() calls then start
 * the clocks, fill in the figures and bind the tabs. Once on stage, the scene creates the battle,
 * starts the tip ticker and sends the enter request. Network answers find the scene through
 * `layer`, which is cleared when it leaves, so a late answer is dropped.
 */
#include "app/MainScene.h"

#include "app/BottomModalPopupLayer.h"
#include "app/CenterIdlePopup.h"
#include "app/ExitPopup.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "net/ANetManager.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float halfWidth = 375;
// Fitting stops at these font sizes, so a long text can still be too wide afterwards; the figures
// with a short form test for that.
constexpr float minimumLabelSize = 12;
constexpr float minimumValueSize = 14;
/// Between a counter's picture and its figure.
constexpr float valueGap = 4;
constexpr float levelLabelGap = 10;
constexpr float serverShowSeconds = 2;
constexpr float serverFadeSeconds = 1;
constexpr int fallbackGangsterId = 100010001;
constexpr std::array serverNameKeys{"#ServerSName1", "#ServerSName2", "#ServerSName3"};
// The tip ticker: it slides in for a second, rests three, then leaves at fifty points a second.
constexpr float tipRestX = 50;
constexpr float tipMargin = 25;
constexpr float tipInSeconds = 1;
constexpr float tipRestSeconds = 3;
constexpr float tipOutSecondsPerPoint = 0.02f;

engine::Text* textIn(engine::Node* holder, std::string_view name)
{
    return holder ? holder->findChild<engine::Text>(name) : nullptr;
}

} // namespace

// Set by init() and cleared on exit. Code that may run after the scene has gone, such as a network
// answer, has to test it first.
MainScene* MainScene::layer = nullptr;
bool MainScene::backKeyLatch = false;
bool MainScene::gameEntered = false;
int MainScene::loggedInUid = 0;
// Remembers that the mail mark is due while no scene can show it; dataSet() shows the mark and
// clears this.
bool MainScene::mailWaiting = false;
int MainScene::noticsVersion = 150;
std::function<void(const std::string&, int)> MainScene::loadCloudSave;
// This hook may be empty, so each call here tests it first.
std::function<void()> MainScene::autoExitSave;
std::function<void()> MainScene::autoSaveOnQuit;

// The scene is returned even when the main layer fails to start; it is then empty.
engine::Ref<engine::Scene> MainScene::createScene()
{
    auto scene = engine::make<engine::Scene>();
    if (auto main = engine::make<MainScene>())
        scene->addChild(main);
    return scene;
}

// A latch left set by an earlier scene would swallow the first back press of this one.
MainScene::MainScene()
{
    backKeyLatch = false;
}

// A newer scene may already have taken over `layer` and the listeners, so each is released only if
// it still points here. For the same reason the back key stays live while another scene holds
// `layer`.
MainScene::~MainScene()
{
    if (layer == this)
        layer = nullptr;
    gameEntered = false;
    BackKey::mainSceneLive = layer != nullptr;
    if (UserDataManager::getInstance()->getListener() == this)
        UserDataManager::getInstance()->setListener(nullptr);
    if (ANetManager::getInstance()->getListener() == this)
        ANetManager::getInstance()->setListener(nullptr);
}

bool MainScene::init()
{
    // Loaded before the base init, since the corner nodes used below are not looked up here.
    rootNode = engine::loadLayout("MainNUIE.csb");
    if (!BaseLayer::init())
        return false;
    layer = this;
    BackKey::mainSceneLive = true;
    actionNode = rootNode->child("actionNode");
    listNode = rootNode->child("listNode");
    overLineNode = listNode->child("overLine");
    popupNode = rootNode->child("popupNode");
    modalNode = rootNode->child("modalNode");
    menuBack = bottomCNode->child("menuBack");
    iconButton = topLNode->child("iconButton");
    quickButton = bottomRNode->child<engine::Button>("quickButton");
    popupBack = popupNode->getChildByName("popupBack");
    // Needs the nodes found above, and sets the list position and bar heights that panels read in
    // their own init(), so it has to come before any panel is made.
    layOutListLine();
    bindOverlays();
    // The layout counts its tutorial nodes from one and the array from zero: tutorials[0] is bound
    // to "tutorial1".
    for (int index = 0; index < static_cast<int>(tutorials.size()); ++index)
        tutorials[static_cast<std::size_t>(index)].bind(
            rootNode->getChildByName("tutorial" + std::to_string(index + 1)), index);
    for (engine::Node* over : {popupNode, bottomRNode, bottomLNode, modalNode})
        if (over)
            over->setZOrder(overHintsZ);
    setKeypadEnabled(true);
    localiseLabels();
    chooseTopMenuForm();
    showEventButtons();
    if (engine::Node* offline = overLineNode->getChildByName("noNetwork"))
        offline->setVisible(false);
    return true;
}

// On a long screen the battle keeps a band of fixed height and the list gets the rest. On other
// screens the layout's line scales with the height: a screen a tenth taller than the design moves
// a line at 800 up to 880.
void MainScene::layOutListLine()
{
    const float height = visibleSize.height;
    const float layoutY = listNode->getPositionY();
    const float line =
        GameMaster::getInstance()->getIsLongScreen() ? height - longBattleBand : height / designHeight * layoutY;
    for (engine::Node* node : {listNode, popupNode, modalNode})
        node->setPosition(visibleSize.width / 2, line);
    actionNode->setPosition(0, line);
    // Panels take their height from this point rather than from the node, whose place can change
    // while a screen holds the list area up.
    GameMaster::getInstance()->setListPos({visibleSize.width / 2, line});

    engine::Node* tipBack = bottomCNode->getChildByName("tipBack");
    // After enough rebirths the ticker goes: tipLabel stays null, which stops actionTipLabel(),
    // and the bar height of 0 leaves its room to the lists.
    const bool tips = tipBack && UserDataManager::getInstance()->getRebirth() < tiplessRebirths;
    if (tipBack && !tips)
        tipBack->setVisible(false);
    tipLabel = tips ? tipBack->findChild<engine::Text>("tipLabel") : nullptr;
    if (tipLabel)
        tipLabel->setPositionX(visibleSize.width);
    MainBottomLayer::tipBarHeight = tips ? std::floor(tipBack->getContentSize().height) : 0;
    MainBottomLayer::bottomBarHeight = MainBottomLayer::tipBarHeight + std::floor(menuBack->getContentSize().height);
    if (quickButton) {
        // Measured after bottomBarHeight is set, as only the part above the bars counts. A button
        // top at 231.4 over bars of 150 gives a reach of 82; a button wholly within the bars gives
        // 0.
        const float quickTop = quickButton->convertToWorldSpace({0, quickButton->getContentSize().height}).y;
        MainBottomLayer::quickButtonReach = std::max(0.0f, std::ceil(quickTop - MainBottomLayer::bottomBarHeight));
    }
    if (engine::Node* scrollBack = listNode->getChildByName("scrollBack"))
        scrollBack->setContentSize({scrollBack->getContentSize().width, line});
    // The dim behind the tab area's screens reaches from the list line to the bottom of every screen shape.
    if (popupBack)
        popupBack->setContentSize({popupBack->getContentSize().width, line});
}

// Labels are treated in three ways: `keyed` replaces the text by a table entry and sets the font,
// localText() goes by the label itself, and localFitWidthText() also takes a smallest size for
// long words. A label may differ by language, as the medal and outgoing buttons do.
void MainScene::localiseLabels()
{
    const int language = DataLoader::getInstance()->language;
    const auto keyed = [](engine::Text* label, std::string_view key) {
        if (label) {
            label->setString(textOf(key));
            localFontTTF(label);
        }
    };
    for (int number = 1; number <= 6; ++number)
        localFitWidthText(topBarLabel("topButton" + std::to_string(number)), minimumLabelSize);
    keyed(topBarLabel("eventButton"), "#SquareIcon");
    if (language == Language::Vietnamese || language == Language::German || language == Language::Thai ||
        language == Language::Russian)
        keyed(topBarLabel("medalButton"), "#Medal");
    else
        localText(topBarLabel("medalButton"));
    if (language == Language::Vietnamese)
        localFitWidthText(topBarLabel("outgoingButton"), minimumLabelSize);
    else
        localText(topBarLabel("outgoingButton"));
    for (const char* button : {"noteButton", "subeButton", "chatButton", "giftButton", "chusukButton", "ostButton"})
        localText(topBarLabel(button));
    localText(iconButton, "levelText");
    // Figures and names are no layout texts, but take the language's font all the same.
    for (const char* name : {"name", "roundLabel", "server"})
        localFontTTF(iconButton, name);
    if (engine::Node* levelText = iconButton->getChildByName("levelText"))
        localFontTTF(levelText, "levelLabel");
    for (const char* back : {"goldBack", "gemBack", "markBack", "skullBack"})
        if (engine::Node* holder = listNode->getChildByName(back))
            localFontTTF(holder, "value");
    localText(overLineNode, "noNetwork");
}

// The steps go in order, since the second opens a tab and relies on what the first has set up. Any
// number other than 0 and 1 runs the third.
void MainScene::initStep(int step)
{
    switch (step) {
    case 0: initStep1(); break;
    case 1: initStep2(); break;
    default: initStep3(); break;
    }
}

void MainScene::initStep1()
{
    UserDataManager::getInstance()->setListener(this);
    ANetManager::getInstance()->setListener(this);
    TimeManager* clock = TimeManager::getInstance();
    clock->initBusinessSchedule();
    clock->initAreaSchedule();
    clock->startTimerSchedule();
    clock->startGlobalBuffSchedule();
    // The idle time is checked only when the enter mode is 0. The mode goes back to 0 at the end
    // of this step, so it holds for one entry.
    if (GameMaster::gameEnterMode == 0 && clock->checkIdleTime())
        showIdleTimeGoldPopup();
    dataSet();
    initNewMark();
    GameMaster::gameEnterMode = 0;
}

// The tabs must be bound before the roster is opened, because it goes through the same handler as
// a tap on its button.
void MainScene::initStep2()
{
    bindTabs();
    bindTopMenu();
    // The roster is the one tab that exists from the start.
    touchBottomMenuHandler(tabRoster);
}

// Fills in the whole top area. It first runs before the tabs are bound, so what it calls must cope
// with panels that do not exist yet.
void MainScene::dataSet()
{
    UserDataManager* user = UserDataManager::getInstance();
    showNickName(user->getNickName());
    engine::Text* levelText = textIn(iconButton, "levelText");
    if (engine::Text* server = textIn(iconButton, "server")) {
        const int index = user->serverIndex.get();
        // Server 2 takes the first name, server 3 the second, and every other index the third.
        server->setString(textOf(serverNameKeys[index == 2 ? 0 : index == 3 ? 1 : 2]));
        server->setVisible(true);
        if (levelText)
            levelText->setVisible(false);
        // The action belongs to the server label, while the level text is another node that could
        // be gone by then, hence the weak reference.
        engine::Weak<engine::Text> weakLevel(levelText);
        // The server name and the level text take turns: the name stands for two seconds, fades
        // for one, and only then does the level text appear.
        server->runAction(
            engine::act::sequence({engine::act::delay(serverShowSeconds), engine::act::fadeOut(serverFadeSeconds),
                                   engine::act::hide(), engine::act::call([weakLevel] {
                                       if (engine::Text* level = weakLevel.get())
                                           level->setVisible(true);
                                   })}));
    }
    dataSetRound();
    showPortrait();
    dataSetGold();
    dataSetGem();
    dataSetMark();
    if (levelText) {
        if (engine::Text* label = textIn(levelText, "levelLabel")) {
            const std::int64_t rebirths = user->getRebirth();
            label->setString(rebirths == 0 ? "-" : std::to_string(rebirths));
            const engine::Size size = levelText->getContentSize();
            // The number stands to the right of its word, at mid height: after a word 80 wide it
            // goes to x 90.
            label->setPosition(size.width + levelLabelGap, size.height / 2);
        }
    }
    if (mailWaiting) {
        showMailMark();
        mailWaiting = false;
    }
    if (engine::Node* shopNew = menuBack->getChildByPath("bottomMenu6/shopNew")) {
        const int tableSum = DataLoader::getInstance()->shopPackageSeqSum;
        // The mark shows while the player's stored sum differs from the table's. The sum is stored
        // straight after, so a later call with the same table hides the mark again.
        shopNew->setVisible(user->getShopSeqSum() != tableSum);
        user->setShopSeqSum(tableSum);
    }
}

// A name that starts with '#' is a key into the text table; any other is shown as typed.
void MainScene::showNickName(const std::string& nick)
{
    if (engine::Text* name = textIn(iconButton, "name")) {
        // A player without a name of their own is shown the default one.
        name->setString(nick.starts_with('#') ? textOf(nick) : nick);
        AUtil::fitTextCustomSizeWidth(name, minimumValueSize);
    }
}

// Tries the owned gangster first, with the rarity it has reached, then the table row of the main
// gangster, then the fallback row, the last two with their starting rarity. The row can still be
// null, with rarity 0, so callers must test it.
std::pair<const stGangster*, int> MainScene::mainGangsterShown()
{
    UserDataManager* user = UserDataManager::getInstance();
    DataLoader* data = DataLoader::getInstance();
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    if (owned != UserDataManager::mapGangsterData.end() && owned->second && owned->second->row)
        return {owned->second->row, owned->second->getRarity()};
    const stGangster* row = data->getGangsterData(user->getMainGster());
    if (!row)
        row = data->getGangsterData(fallbackGangsterId);
    return {row, row ? row->startRarity : 0};
}

// A power of 0 counts as not yet worked out and is computed here; any other value is sent as it
// stands. Only the total goes into the body. Without a row the fallback id is sent with rarity 0.
engine::ValueMap MainScene::guildProfileBody()
{
    UserDataManager* user = UserDataManager::getInstance();
    ANetManager* net = ANetManager::getInstance();
    if (PowerFigures::myPower.get() == 0)
        PowerFigures::myPower.set(net->getGangsterPower());
    if (PowerFigures::myTotalPower.get() == 0)
        PowerFigures::myTotalPower.set(net->getGangsterTotalPower());
    const auto [row, rarity] = mainGangsterShown();
    return {{"name", user->getNickName()},
            {"power", static_cast<double>(PowerFigures::myTotalPower.get())},
            {"gster", static_cast<int>(UserDataManager::mapGangsterData.size())},
            {"tool", user->getToolCount()},
            {"maingster_r", rarity},
            {"maingster", row ? row->id : fallbackGangsterId}};
}

void MainScene::showPortrait()
{
    if (const auto [row, rarity] = mainGangsterShown(); row)
        showPortrait(*row, rarity);
}

void MainScene::showPortrait(const stGangster& row, int rarity)
{
    // Pictures come in their own sizes; the card keeps the size its layout gave.
    showPicture(iconButton->findChild<engine::Sprite>("icon"), portraitOf(&row, rarity));
    // A rarity past the last frame picture takes the last one, and a negative one takes the first,
    // so the index stays inside the array.
    const auto frame = static_cast<std::size_t>(std::clamp(rarity, 0, static_cast<int>(rarityFrameImages.size()) - 1));
    if (auto* edge = iconButton->findChild<engine::ImageView>("iconEdge")) {
        const engine::Size box = edge->getContentSize();
        edge->loadTexture(rarityFrameImages[frame]);
        edge->setContentSize(box);
    }
}

// User data of 0 means the layout's size has not been recorded yet. The size is kept as a whole
// number, so 27.6 becomes 28. Each call starts from it again, because fitting only has to shrink.
void MainScene::setFitted(engine::Node* back, const std::string& text)
{
    if (engine::Text* value = textIn(back, "value")) {
        // The layout's size is kept in the figure's user data, so that a short figure after a long one is whole again.
        if (value->getUserData() == 0)
            value->setUserData(std::lround(value->getFontSize()));
        value->setFontSize(static_cast<float>(value->getUserData()));
        value->setString(text);
        AUtil::fitTextCustomSizeWidth(value, roomForValue(*value), minimumValueSize);
    }
}

float MainScene::roomForValue(const engine::Text& value)
{
    // The figure stands right-aligned on its back and may reach left as far as the currency's picture.
    const engine::Node* icon = value.getParent() ? value.getParent()->getChildByName("icon") : nullptr;
    // With a picture at x 20, 50 wide and scaled to 0.8, its right edge plus the gap is 44; a
    // figure ending at x 180 then has 136 points. Without a picture the room starts at 0.
    const float iconRight =
        icon ? icon->getPositionX() + icon->getContentSize().width * icon->getScaleX() / 2 + valueGap : 0;
    return std::max(0.0f, value.getPositionX() - iconRight);
}

// Tries the long form first. If it is too wide even at the smallest size, the short form is set,
// starting again from the layout's full size.
void MainScene::setFitted(engine::Node* back, const std::string& text, const std::string& shortText)
{
    setFitted(back, text);
    engine::Text* value = textIn(back, "value");
    if (value && value->getNeededSize().width > roomForValue(*value))
        setFitted(back, shortText);
}

void MainScene::dataSetRound()
{
    engine::Text* round = textIn(iconButton, "roundLabel");
    if (!round)
        return;
    // Recorded on the first call only; later the label may carry the smaller size of an earlier
    // fit.
    if (roundLabelSize == 0)
        roundLabelSize = round->getFontSize();
    // The round keeps inside the portrait's card, a long word for it and a high round drawn smaller.
    round->setFontSize(roundLabelSize);
    round->setString(formatText(textOf("#RoundBanner"), {UserDataManager::getInstance()->getRoundValue()}));
    // The label runs from its own x to the card's right edge: at x 90 on a card 200 wide it gets
    // 106 points.
    AUtil::fitTextCustomSizeWidth(round, iconButton->getContentSize().width - round->getPositionX() - valueGap,
                                  minimumLabelSize);
}

std::function<void()> MainScene::levelUpAll;

// False means nothing was done: either no handler is set or the roster has not been built.
bool MainScene::allLevelup()
{
    if (!levelUpAll || !bottomLayers[tabRoster])
        return false;
    levelUpAll();
    return true;
}

// Gold is always shown in its short form, unlike the other currencies. Actions still running on
// the figure are stopped first, so they cannot change it after the new amount is set. Either panel
// may be missing, as the first call comes before the tabs are bound.
void MainScene::dataSetGold()
{
    engine::Node* back = listNode->getChildByName("goldBack");
    if (auto* value = back ? back->findChild<engine::Text>("value") : nullptr)
        value->stopAllActions();
    setFitted(back, GameMaster::toStringHarfText(UserDataManager::getInstance()->getGold()));
    // Level-up buttons light up or go grey with the gold.
    for (const Tab tab : {tabRoster, tabTurf})
        if (const auto& panel = bottomLayers[static_cast<std::size_t>(tab)])
            panel->checkLevelupEnable();
}

void MainScene::dataSetGem()
{
    const int gems = UserDataManager::getInstance()->getGem();
    setFitted(listNode->getChildByName("gemBack"), GameMaster::toStringCommaEx(gems),
              GameMaster::toStringHarfText(gems));
}

void MainScene::dataSetMark()
{
    const std::int64_t marks = UserDataManager::getInstance()->getMarkValue();
    setFitted(listNode->getChildByName("markBack"), GameMaster::toStringCommaEx(marks),
              GameMaster::toStringHarfText(marks));
}

// Stores the amount in the guild summary as well as showing it, so the two stay the same; set
// skulls through here.
void MainScene::dataSetSkull(std::int64_t skulls)
{
    guildSummary.skull.set(skulls);
    setFitted(listNode->getChildByName("skullBack"), GameMaster::toStringCommaEx(skulls),
              GameMaster::toStringHarfText(skulls));
}

void MainScene::showOffline()
{
    if (auto* network = iconButton->findChild<engine::Sprite>("network")) {
        network->setFrame("network_off.png");
        network->setVisible(true);
    }
    if (engine::Node* offline = overLineNode->getChildByName("noNetwork"))
        offline->setVisible(true);
}

// An open popup ends the call before the counters below are cleared.
void MainScene::showIdleTimeGoldPopup()
{
    if (CenterIdlePopup::layer)
        return;
    if (auto popup = CenterIdlePopup::create())
        engine::Node::addChild(popup, CenterIdlePopup::sceneZ);
    // Shown once: the next return starts from nothing.
    UserDataManager* user = UserDataManager::getInstance();
    user->idleMinutes.set(0);
    user->idleRound.set(0);
    user->roundsGained = 0;
}

void MainScene::showMailMark()
{
    if (engine::Node* post = topRNode->getChildByPath("topButton2/postNew"))
        post->setVisible(true);
}

void MainScene::showNoteMark()
{
    if (engine::Node* mark = topLNode->getChildByPath("noteButton/eventNew"))
        mark->setVisible(true);
}

void MainScene::hideNoteMark()
{
    if (engine::Node* mark = topLNode->getChildByPath("noteButton/eventNew"))
        mark->setVisible(false);
}

void MainScene::showQuestMark()
{
    if (engine::Node* mark = topRNode->getChildByPath("topButton4/missionNew"))
        mark->setVisible(true);
}

// Shows one tip and calls itself again when that tip has left, so the ticker runs until the label
// or the tips are missing.
void MainScene::actionTipLabel()
{
    if (!tipLabel)
        return;
    tipLabel->setPositionX(visibleSize.width);
    const auto& tips = DataLoader::getInstance()->tipList;
    if (tips.empty())
        return;
    // The label's user data holds the index of the tip to show. 0 also stands for "not started"
    // and picks a random first tip. With 40 tips, index 40 wraps to 0, tip 0 is shown, and the
    // next run gets 1.
    std::int64_t index = tipLabel->getUserData();
    if (index == 0) {
        index = AUtil::random(static_cast<std::int64_t>(tips.size()));
        tipLabel->setUserData(index);
    } else if (index >= static_cast<std::int64_t>(tips.size())) {
        index = 0;
        tipLabel->setUserData(0);
    }
    tipLabel->setString(tips[static_cast<std::size_t>(index)].tipText);
    const float width = tipLabel->getContentSize().width;
    float restX = tipRestX;
    // A tip that fits the screen rests in the middle, a longer one at tipRestX. On a screen 750
    // wide, a label of 425 counts as 400 and rests at 175.
    if (width - tipMargin < visibleSize.width)
        restX = (visibleSize.width - (width - tipMargin)) * 0.5f;
    engine::Weak<MainScene> weak(this);
    // The time to leave grows with the tip's length: a label 425 wide takes 8.5 seconds. The
    // callback then moves the index on and starts the next run.
    tipLabel->runAction(engine::act::sequence(
        {engine::act::moveTo(tipInSeconds, {restX, tipLabel->getPositionY()}), engine::act::delay(tipRestSeconds),
         engine::act::moveTo(width * tipOutSecondsPerPoint, {-width, tipLabel->getPositionY()}),
         engine::act::call([weak] {
             if (MainScene* scene = weak.get(); scene && scene->tipLabel) {
                 scene->tipLabel->setUserData(scene->tipLabel->getUserData() + 1);
                 scene->actionTipLabel();
             }
         })}));
}

void MainScene::prefetchPictures()
{
    // The fighters' page, the leader's portrait, the top and bottom bars and the roster's rows.
    static constexpr std::array pictures{"spine/cast_1.png", "images/portraits.png", "images/icon.png",
                                         "images/mainscene.png", "images/roster.png"};
    for (const char* picture : pictures)
        engine::TextureCache::getInstance()->prefetch(picture);
}

void MainScene::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    // The battle is made on the first entry only; entering the stage again keeps the one already
    // running.
    if (!battleView) {
        // The fighters' figures come from the gang's stats, worked out before the first round.
        for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
            // The returned texts are dropped; the calls are made for the stats they work out,
            // which must be ready before the battle view is created.
            GameMaster::toStringAtk(gangster.get());
            GameMaster::toStringHp(gangster.get());
            GameMaster::toStringSkill(gangster.get());
        }
        battleView = engine::make<ActionLayer>(static_cast<BattleHost&>(*this));
        if (battleView) {
            // The battle draws its own street over the still one of the layout.
            for (const char* still : {"streetBack", "streetFront"})
                if (engine::Node* picture = actionNode->getChildByName(still))
                    picture->setVisible(false);
            // The action node already stands on the list line, where the battle places itself.
            battleView->setPosition(0, 0);
            actionNode->addChild(battleView);
        }
    }
    showStartRoundEffect(battleMode::rounds, {}, 0);
    checkRebirthMarkEffect();
    actionTipLabel();
    gameEntered = true;
    RequestPort* port = UserDataManager::getInstance()->getRequestPort();
    if (!port || !port->isEnableNet())
        showOffline();
    else
        sendEnterRequest();
    UserDataManager* user = UserDataManager::getInstance();
    // The newer version is stored and saved at once, so this runs once for each rise of
    // noticsVersion.
    if (user->getNoticsVersion() < noticsVersion) {
        user->setNoticsVersion(noticsVersion);
        user->saveSettingFile(true);
    }
}

void MainScene::sendEnterRequest()
{
    // The callback captures nothing and goes through `layer`, so an answer that arrives after the
    // scene has left does no harm.
    sendRequest(
        enterRequest, {},
        [](int, bool ok, const engine::ValueMap& reply) {
            // An answer without members is a failed request: it must not clear the guild.
            if (layer && ok && !reply.empty())
                layer->applyEnterReply(reply);
        },
        true);
}

void MainScene::applyEnterReply(const engine::ValueMap& reply)
{
    std::vector<int> wanted;
    // A missing list, or one of another type, leaves `wanted` empty, and the empty list is still
    // passed on.
    if (const auto list = reply.find("sube_list"); list != reply.end() && list->second.isVector())
        for (const engine::Value& id : list->second.asValueVector())
            wanted.push_back(id.asInt());
    setSubeView(wanted, intOf(reply, "sube_week"));
    guildSummary.guid = intOf(reply, "guid");
    guildSummary.gibuIndex = intOf(reply, "gibuIndex");
    dataSetSkull(int64Of(reply, "skull"));
    guildSummary.fame.set(int64Of(reply, "fame"));
    guildSummary.league.set(intOf(reply, "league"));
    guildSummary.enableLeague.set(intOf(reply, "enableLeague"));
    // Building levels change only when the reply carries them; without that member the old ones
    // stay.
    if (const auto building = reply.find("building"); building != reply.end())
        setBuildingLevels(building->second);
    UserDataManager* user = UserDataManager::getInstance();
    const int gangsters = static_cast<int>(UserDataManager::mapGangsterData.size());
    const int tools = user->getToolCount();
    // A save is considered only for a player who is not banned and has both tools and more than
    // autoSaveGangsters gangsters, when the guild reply's index is behind the player's own. The
    // server is then asked for a count, and only a count of 0 starts the save.
    if (!user->banUser && gangsters > autoSaveGangsters && tools > 0 &&
        guildSummary.gibuIndex < user->rebirthGibuIndex.get()) {
        sendRequest(autoSaveCountRequest, engine::ValueMap{{"gster", gangsters}, {"tool", tools}},
                    [](int, bool ok, const engine::ValueMap& answer) {
                        if (layer && ok && intOf(answer, "cnt") == 0 && autoExitSave)
                            autoExitSave();
                    });
    }
}

// `layer` is cleared before the base class handles the exit, so code run by that exit no longer
// finds this scene. The destructor repeats the test for a scene that never left the stage.
void MainScene::onExit()
{
    if (layer == this)
        layer = nullptr;
    BaseLayer::onExit();
}

void MainScene::onKeyReleased(engine::Key key)
{
    if (key != engine::Key::Back)
        return;
    // The main scene hears the key last: a screen above took this press, or nobody did and the game asks to end.
    if (backKeyLatch) {
        // Clearing the latch here frees the next press; otherwise screens above would refuse to
        // close from then on.
        backKeyLatch = false;
        return;
    }
    exitGamePopup();
}

void MainScene::exitGamePopup()
{
    auto popup = ExitPopup::create();
    if (!popup)
        return;
    // Any answer but yes leaves the game running. On yes the order matters: the local save comes
    // first, then the exit save unless the player is banned, then the wait for queued saves, and
    // the director ends last.
    popup->dataSet([](int answer) {
        if (answer != answerYes)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        user->saveForBackground(false);
        if (!user->banUser && autoExitSave)
            autoExitSave();
        // Queued saves reach the disk before the game ends.
        UserDataManager::waitForSaves();
        engine::Director::getInstance()->end();
    });
    modalNode->addChild(popup, questionZ);
}
