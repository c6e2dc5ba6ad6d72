#include "app/MainScene.h"

#include "app/BottomModalPopupLayer.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "state/UserDataManager.h"

namespace {

constexpr float questionHeight = 300;
constexpr float minimumLabelSize = 12;
constexpr std::string_view tabActivePicture = "button_gold.png";
constexpr std::string_view tabIdlePicture = "list_row.png";
constexpr float halfWidth = 375;
constexpr engine::Color activeTabColor{255, 255, 255, 255};
constexpr engine::Color idleTabColor{170, 160, 190, 255};

void setValue(engine::Node* back, const std::string& text)
{
    if (!back)
        return;
    if (auto* value = back->findChild<engine::Text>("value"))
        value->setString(text);
}

} // namespace

MainScene* MainScene::layer = nullptr;
int MainScene::loggedInUid = 0;
bool MainScene::mailWaiting = false;
int MainScene::noticsVersion = 0;
std::function<engine::Ref<engine::Node>(MainScene&)> MainScene::createBattleView;
std::function<void(const std::string&, int)> MainScene::loadCloudSave;

std::int64_t MainScene::totalPower()
{
    return LeaguePowers::myPower.get();
}

engine::Ref<engine::Scene> MainScene::createScene()
{
    auto scene = engine::make<engine::Scene>();
    if (auto main = engine::make<MainScene>())
        scene->addChild(main);
    return scene;
}

MainScene::MainScene()
{
    layer = this;
    BackKey::mainSceneLive = true;
    BackKey::latch = false;
}

MainScene::~MainScene()
{
    if (layer == this) {
        layer = nullptr;
        BackKey::mainSceneLive = false;
    }
    if (UserDataManager::getInstance()->getListener() == this)
        UserDataManager::getInstance()->setListener(nullptr);
}

bool MainScene::init()
{
    rootNode = engine::loadLayout("MainNUIE.csb");
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    actionNode = rootNode->child("actionNode");
    listNode = rootNode->child("listNode");
    popupNode = rootNode->child("popupNode");
    modalNode = rootNode->child("modalNode");
    menuBack = bottomCNode->child("menuBack");
    localiseLabels();
    layOutListLine();
    GameMaster::gameEnterMode = 0;
    return true;
}

void MainScene::localiseLabels()
{
    for (engine::Node* holder : {topRNode, menuBack})
        for (const engine::Ref<engine::Node>& button : holder->getChildren())
            localFitWidthText(button, "label", minimumLabelSize);
    localText(topLNode->getChildByPath("nameBack"), "nameLabel");
    localText(bottomCNode->getChildByName("tipBack"), "tipLabel");
}

void MainScene::layOutListLine()
{
    const float height = visibleSize.height;
    const float line = GameMaster::getInstance()->getIsLongScreen() || height >= designHeight
                           ? height - longBattleBand
                           : height / designHeight * layoutListLine;
    for (engine::Node* node : {listNode, popupNode, modalNode})
        node->setPosition(halfWidth, line);
    actionNode->setPosition(0, line);
    GameMaster::getInstance()->setListPos({halfWidth, line});
    float bar = menuBack->getContentSize().height;
    if (engine::Node* tip = bottomCNode->getChildByName("tipBack"); tip && tip->isVisible())
        bar += tip->getContentSize().height;
    MainBottomLayer::bottomBarHeight = bar;
    if (engine::Node* scrollBack = listNode->getChildByName("scrollBack"))
        scrollBack->setContentSize({scrollBack->getContentSize().width, line});
}

void MainScene::initStep(int step)
{
    switch (step) {
    case 0:
        UserDataManager::getInstance()->setListener(this);
        fillTopBar();
        break;
    case 1: bindTabs(); break;
    default: touchBottomMenuHandler(tabRoster); break;
    }
}

void MainScene::fillTopBar()
{
    UserDataManager* user = UserDataManager::getInstance();
    if (auto* name = dynamic_cast<engine::Text*>(topLNode->getChildByPath("nameBack/nameLabel"))) {
        const std::string nick = user->getNickName();
        if (!nick.empty())
            name->setString(nick.starts_with('#') ? textOf(nick) : nick);
    }
    dataSetRound();
    dataSetGold();
    dataSetGem();
    dataSetMark();
    if (engine::Node* post = topRNode->getChildByPath("topButton5/postNew"))
        post->setVisible(mailWaiting);
    mailWaiting = false;
    if (engine::Node* offline = listNode->getChildByName("noNetwork")) {
        RequestPort* port = user->getRequestPort();
        offline->setVisible(!port || !port->isEnableNet());
    }
}

void MainScene::dataSetRound()
{
    if (auto* round = dynamic_cast<engine::Text*>(topLNode->getChildByPath("nameBack/roundLabel")))
        round->setString("ROUND " + std::to_string(UserDataManager::getInstance()->getRoundValue()));
}

void MainScene::dataSetGold()
{
    setValue(listNode->getChildByName("goldBack"),
             GameMaster::toStringHarfText(UserDataManager::getInstance()->getGold()));
}

void MainScene::dataSetGem()
{
    setValue(listNode->getChildByName("gemBack"),
             GameMaster::toStringCommaEx(UserDataManager::getInstance()->getGem()));
}

void MainScene::dataSetMark()
{
    setValue(listNode->getChildByName("markBack"),
             GameMaster::toStringCommaEx(UserDataManager::getInstance()->getMarkValue()));
}

void MainScene::showOffline()
{
    if (engine::Node* offline = listNode->getChildByName("noNetwork"))
        offline->setVisible(true);
}

void MainScene::bindTabs()
{
    for (int tab = 0; tab < tabCount; ++tab) {
        auto* button = menuBack->findChild<engine::Button>(tabNames[static_cast<std::size_t>(tab)]);
        if (!button)
            continue;
        button->onTap([this, tab] {
            DataLoader::getInstance()->playSound("sfx_ui_button_tab");
            touchBottomMenuHandler(tab);
        });
    }
    openShop = [] {
        if (layer)
            layer->touchBottomMenuHandler(tabShop);
    };
}

void MainScene::touchBottomMenuHandler(int tab)
{
    currentTab = tab;
    for (int index = 0; index < tabCount; ++index) {
        auto* button = menuBack->findChild<engine::Button>(tabNames[static_cast<std::size_t>(index)]);
        if (!button)
            continue;
        button->loadTextureNormal(index == tab ? tabActivePicture : tabIdlePicture);
        if (auto* label = button->findChild<engine::Text>("label"))
            label->setTextColor(index == tab ? activeTabColor : idleTabColor);
    }
}

void MainScene::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    entered = true;
    if (createBattleView && !battleView) {
        battleView = createBattleView(*this);
        if (battleView) {
            // The battle draws its own street over the still one of the layout.
            for (const char* still : {"streetBack", "streetFront"})
                if (engine::Node* picture = actionNode->getChildByName(still))
                    picture->setVisible(false);
            actionNode->addChild(battleView);
        }
    }
    RequestPort* port = UserDataManager::getInstance()->getRequestPort();
    if (port && port->isEnableNet())
        sendRequest(enterRequest, engine::ValueMap{{"uid", loggedInUid}}, {});
}

void MainScene::onExit()
{
    entered = false;
    BaseLayer::onExit();
}

BottomModalPopupLayer* MainScene::popupModal(int type, float height, const std::string& title, const std::string& desc,
                                             ModalCallback callback)
{
    auto popup = BottomModalPopupLayer::create();
    if (!popup)
        return nullptr;
    popup->dataSet(type, height, title, std::move(callback), desc);
    modalNode->addChild(popup, questionZ);
    return popup;
}

void MainScene::onKeyReleased(engine::Key key)
{
    if (key != engine::Key::Back)
        return;
    // The main scene hears the key last: a screen above took this press, or nobody did and the game asks to end.
    if (BackKey::latch) {
        BackKey::latch = false;
        return;
    }
    askToExit();
}

void MainScene::askToExit()
{
    popupModal(modalQuestion, questionHeight, textOf("#ExitGame"), {}, [](int answer) {
        if (answer != answerYes)
            return;
        UserDataManager::getInstance()->saveForBackground(false);
        UserDataManager::waitForSaves();
        engine::Director::getInstance()->end();
    });
}
