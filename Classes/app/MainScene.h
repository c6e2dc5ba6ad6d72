#pragma once

#include "app/MainBottomLayer.h"
#include "state/StatePorts.h"

#include <array>
#include <functional>

/// The game's main screen: the battle band at the top with the player's card and the top buttons, the currency bar,
/// the tab area and the tab bar. It hosts every feature screen, and hears the back key last.
class MainScene : public BaseLayer, public StateListener {
public:
    /// The tabs, left to right.
    enum Tab { tabRoster, tabBusiness, tabTools, tabTurf, tabLeague, tabShop, tabCount };
    static constexpr std::array<std::string_view, tabCount> tabNames{"menuButton0", "menuButton1", "menuButton2",
                                                                     "menuButton3", "menuButton4", "menuButton5"};
    /// Feature screens in the tab area replace each other by this tag.
    static constexpr int popupTag = 100;
    static constexpr int popupZ = 100;
    static constexpr int questionZ = 20000;
    /// The list line of a long screen lies this far below its top.
    static constexpr float longBattleBand = 539;
    /// Where the list line stands in the layout, on the 1334-point tall design.
    static constexpr float layoutListLine = 795;
    static constexpr float designHeight = 1334;
    static constexpr int enterRequest = 7100;

    static MainScene* layer;
    /// The player id the server last logged in.
    static int loggedInUid;
    static bool mailWaiting;
    static int noticsVersion;
    /// Builds the battle view into the given node; the battle sets it.
    static std::function<engine::Ref<engine::Node>(MainScene&)> createBattleView;
    /// Writes a cloud save's files and restarts; the server client sets it.
    static std::function<void(const std::string& data, int loadKeyType)> loadCloudSave;
    /// The total power of the owned gangsters, as the server wants it.
    static std::int64_t totalPower();

    static engine::Ref<engine::Scene> createScene();

    MainScene();
    ~MainScene() override;
    bool init() override;
    /// The three build steps the loading scene runs, one a frame.
    void initStep(int step);
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Shows a message or question in the modal node.
    BottomModalPopupLayer* popupModal(int type, float height, const std::string& title, const std::string& desc,
                                      ModalCallback callback);
    void touchBottomMenuHandler(int tab);
    void dataSetGold() override;
    void dataSetGem() override;
    void dataSetMark() override;
    void dataSetRound();
    bool isEnterGame() const override { return entered; }
    bool hasMainScene() const override { return true; }
    void showOffline() override;

    engine::Node* getListNode() const { return listNode; }
    engine::Node* getPopupNode() const { return popupNode; }
    engine::Node* getModalNode() const { return modalNode; }
    int getCurrentTab() const { return currentTab; }

private:
    void localiseLabels();
    void layOutListLine();
    void fillTopBar();
    void bindTabs();
    void askToExit();

    engine::Node* actionNode = nullptr;
    engine::Node* listNode = nullptr;
    engine::Node* popupNode = nullptr;
    engine::Node* modalNode = nullptr;
    engine::Node* menuBack = nullptr;
    engine::Ref<engine::Node> battleView;
    int currentTab = tabRoster;
    bool entered = false;
    bool exitAsked = false;
};
