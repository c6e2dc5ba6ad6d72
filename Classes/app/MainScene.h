#pragma once

#include "app/BaseLayer.h"
#include "app/MainBottomLayer.h"
#include "app/PostBoxData.h"
#include "battle/BattleHost.h"
#include "core/plain/AValue.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/MainBottomNawabariLayer.h"
#include "engine/files/Value.h"
#include "net/NetListeners.h"
#include "state/GuildState.h"
#include "state/StatePorts.h"

#include <array>
#include <limits>

struct stGangster;
struct stGangsterData;
#include <functional>
#include <vector>

struct stMedalData;
struct stOutgoing;
struct stWarRegion;
struct stWarWave;

/// The game's main screen: the battle band at the top with the player's card and the top buttons, the currency bar,
/// the tab area and the tab bar. It hosts every feature screen, and hears the back key last.
namespace engine {
class Button;
}

class MainScene : public BaseLayer, public StateListener, public BattleHost, public NetListener {
public:
    /// The tabs, left to right.
    enum Tab { tabRoster, tabBusiness, tabTools, tabTurf, tabLeague, tabShop, tabCount };
    static constexpr std::array<std::string_view, tabCount> tabNames{"bottomMenu1", "bottomMenu2", "bottomMenu3",
                                                                     "bottomMenu4", "bottomMenu5", "bottomMenu6"};
    /// Feature screens in the tab area replace each other by this tag.
    static constexpr int popupTag = 100;
    static constexpr int popupZ = 100;
    static constexpr int questionZ = 20000;
    /// The z of the layout root's nodes that hold screens, questions and the quick button, over the hints that stand
    /// in the root.
    static constexpr int overHintsZ = 1;
    /// The list line of a long screen lies this far below its top.
    static constexpr float longBattleBand = 539;
    static constexpr float designHeight = 1334;
    static constexpr int enterRequest = 7100;
    static constexpr int leagueProfileRequest = 1900;
    static constexpr int leagueEntryRequest = 1901;
    static constexpr float messageHeight = 350;
    static constexpr float firstRebirthHeight = 300;
    /// The entries of the top menu, by the index each button carries.
    enum TopMenu {
        topMenuOptions,
        topMenuPost,
        topMenuTickets,
        topMenuMissions,
        topMenuToolBook,
        topMenuGangsterBook,
        topMenuNone,
        topMenuProfile,
        topMenuGuild,
        topMenuChat,
        topMenuMedals,
        topMenuOutgoing,
        topMenuNotes,
        topMenuWanted,
        topMenuCount
    };
    static constexpr int postBoxRequest = 1001;
    static constexpr int guildRequest = 7001;
    static constexpr int chatZ = 101;
    static constexpr int chatTag = 101;
    /// Full-screen popups stand on the scene above everything but the waiting indicator.
    static constexpr int fullScreenZ = 9998;
    /// Entries of the quick menus of tabs 0 to 3, the menu node counted.
    static constexpr std::array<int, 4> quickMenuSizes{16, 4, 4, 5};
    static constexpr int autoSaveCountRequest = 71;
    /// Players with this many rebirths have learnt the tips.
    static constexpr int tiplessRebirths = 20;
    /// A screen less than this many times as tall as it is wide is short, and its labelled top bar this much smaller.
    static constexpr float shortScreenShape = 1.5f;
    static constexpr float shortTopBarScale = 0.82f;
    /// There the name plate is smaller again within its corner, so that the left's second row closes up under it.
    static constexpr float shortNamePlateScale = 0.84f;
    /// Below this many gangsters the server keeps no automatic save.
    static constexpr int autoSaveGangsters = 8;

    static MainScene* layer;
    /// Set by the first screen that takes a press of the back key, cleared by the main scene, which hears it last.
    static bool backKeyLatch;
    /// Set once the scene has entered; the player state's `isEnterGame` reads it.
    static bool gameEntered;
    /// The player id the server last logged in.
    static int loggedInUid;
    static bool mailWaiting;
    static int noticsVersion;
    /// Writes a cloud save's files and restarts; the server client sets it.
    static std::function<void(const std::string& data, int loadKeyType)> loadCloudSave;
    /// Saves to the cloud on the way out, waiting a bounded time; the server client sets it.
    static std::function<void()> autoExitSave;

    static engine::Ref<engine::Scene> createScene();
    /// Starts decoding the large pictures of the main screen's first frame, so that the loading screen's wait covers
    /// the work instead of that frame.
    static void prefetchPictures();

    MainScene();
    ~MainScene() override;
    bool init() override;
    void initStep1();
    void initStep2();
    void initStep3() {}
    /// The build step by number, as the loading scene runs them.
    void initStep(int step);
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Refills the top bar from the player.
    void dataSet();
    /// Shows a message or question in the modal node.
    virtual BottomModalPopupLayer* popupModal(int type, float height, const std::string& title, const std::string& desc,
                                              ModalCallback callback);
    virtual BottomModalPopup2Layer* popupModal2(int type, float height, const std::string& title,
                                                ModalCallback callback, const std::string& desc,
                                                const std::string& value, const std::string& image);
    virtual BottomModalPopupLayer* popupFullModal(int type, float height, const std::string& title,
                                                  const std::string& desc, ModalCallback callback,
                                                  const std::string& value, const std::string& image);
    /// A message with OK, as the main scene shows them.
    void tellMessage(const std::string& text, float height = messageHeight);
    void exitGamePopup();
    /// Asks to leave for the store page (an update is required); yes saves, uploads and ends the game.
    /// `unlessBanned` keeps a banned player's save from the server.
    void askForcedQuit(const std::string& question, bool unlessBanned);
    /// Saves to the cloud before a forced quit, waiting a bounded time; the server client sets it.
    static std::function<void()> autoSaveOnQuit;

    // The tabs.
    /// The tab button's tap: the league tab asks the server first, every other tab switches at once.
    void touchBottomMenu(int tab);
    void touchBottomMenuHandler(int tab);
    /// Lights the button of that tab alone; `noTab` lights none.
    void lightTab(int tab);
    static constexpr int noTab = -1;
    int touchBottomMenuPvP_V2();
    void touchBottomMenuPvP_V3();
    void moveShopMenu();
    MainBottomLayer* getActiveBottomLayer() const;
    void activeCurrentBottomLayer();
    void hideCurrentBottomLayer();
    /// A screen opening over the tab area covers the current tab: the tab's list goes and the tab stops listening.
    static void coverCurrentTab();
    /// The covering screen closes: the popup node empties and the tab comes back as it was.
    static void uncoverCurrentTab();
    void touchQuickButton();
    void hideQuickMenu();
    /// Routes the touches of a tab's quick menu to its panel: the menu itself is entry 0, "quick%d" the others.
    void initQuickMenu(int tab, BaseLayer* panel);
    /// The layout colour of a roster quick-menu entry, to which its text returns after a touch.
    engine::Color rosterQuickColor(int entry) const;

    // The business and turf popups.
    void popupBottomBussAlloc(MainBottomBussLayer::Container::Table* table);
    void popupBottomAreaAlloc(MainBottomNawabariLayer::Container::Spine* slot, stAreaData* area);
    void popupBottomBussCounter(int girlLevel);
    /// Asks whether to buy a business table for `price` marks.
    void popupBottomBussSlotAdd(std::int64_t price, ModalCallback callback);
    void setBussinessStatus() override;

    // The top menu.
    void touchTopButton(int index);
    /// Opens the screen of a top-menu entry in place of the one before it.
    void touchTopMenuHandler(int index);
    bool touchTopMenuPost();
    bool touchTopMenuGuild();
    /// The entry checks of the chat, the outgoing campaign, the notes and the wanted list: true when the screen may
    /// open now; otherwise the reason was told, or the naming popup opened.
    bool touchTopMenuChat();
    bool touchTopOutgoing();
    bool touchTopNote();
    bool touchTopSube();
    /// The screens of the top-menu entries that other parts of the game provide, by index.
    static std::array<std::function<engine::Ref<engine::Node>()>, topMenuCount> topMenuScreens;
    // The event buttons of the top, shown while the login's event values say so.
    /// The screens of the events, which the events provide; a button without its screen opens nothing.
    enum EventScreen {
        eventChusuk,
        eventSecondInfo,
        eventOtherInfo,
        eventChusukGift,
        eventOneStGift,
        eventScreenCount
    };
    static std::array<std::function<engine::Ref<engine::Node>()>, eventScreenCount> eventScreens;
    static constexpr int eventZ = 9999;
    /// Shows each event button while the login's values say so.
    void showEventButtons();
    void touchChusukButton();
    void touchOstButton();
    void touchGiftButton();
    void showEvent2ndInfoPopup();
    void showEventOstGiftPopup();
    /// The rankings of the three event kinds, over the info popup that opens them.
    void showChusukRankPopup();
    void showEvent20RankPopup();
    void showEventOtherRankPopup();
    /// The rankings, plugged in by the events' feature.
    enum RankScreen { rankChusuk, rankEvent20, rankOther, rankScreenCount };
    static std::array<std::function<engine::Ref<engine::Node>()>, rankScreenCount> rankScreens;
    /// The naming popup; its callback gets answer 2 and the name once a name was accepted.
    static std::function<engine::Ref<engine::Node>(std::function<void(int answer, const std::string& name)>)>
        createRenamePopup;
    /// The post box as the server last listed it.
    static std::vector<stPostBoxData> postBox;

    // Hosting.
    /// Adds a feature screen to the tab area, in place of the one before it.
    void hostScreen(const engine::Ref<engine::Node>& screen, bool hidesQuickButton);
    /// The roster's screens, each in the tab area in place of the one before it; the details dim the tab behind.
    void popupBottomGsterInfo(stGangsterData* gangster);
    void popupBottomGsterHire();
    void popupBottomGsterRebirth();
    void popupBottomGsterRebirthExp();
    void popupBottomGsterSet();
    /// The server's notice over the whole scene.
    void showNoticsPopup();
    /// Every hosted feature screen calls this as it closes.
    void exitPopup();
    /// Moves the list, popup and modal nodes up by `height`, or back down with its negative.
    void setListNodeHeight(float height);
    /// How far the nodes that setListNodeHeight moves carry `node` above the place it has with them down; 0 for a
    /// node that stands on none of them.
    float liftOf(const engine::Node* node) const;
    void addChildBase(engine::Node* node, int z) { engine::Node::addChild(node, z); }
    /// Hides or shows the chrome for the fights that fill the whole screen.
    void setGroupExitUI(bool visible) override;
    void lowerBottomPanel(float points) override;
    void hideTopMenu() override;
    void showTopMenu() override;

    /// The panels of the tabs that other parts of the game provide, by tab; a tab without one stays empty.
    static std::array<std::function<engine::Ref<MainBottomLayer>()>, tabCount> tabPanels;
    /// The league's answer to its entry requests (the profile 1900 and the gate 1901); without one a good answer
    /// opens the tab.
    static std::function<void(int request, bool ok, const engine::ValueMap& reply)> leagueEntered;
    /// The league profile that request 1900 uploads; the server client sets it.
    static std::function<engine::ValueMap()> leagueProfileBody;
    /// The league fights' overlays hear their fight stand ready and end through these; the league sets them.
    static std::function<void(int mode)> versusReady;
    static std::function<void(int mode, int won)> versusEnded;
    /// A fighter of the other side has fallen in a league fight.
    static std::function<void(stGangsterData* record)> versusFallen;
    void readyFight(int mode) override;
    void setDeathGangsterInfo(stGangsterData* record) override;
    void endFight(int mode, int won) override;
    void actionTipLabel();
    void dataSetGold() override;
    /// A global buff started or ended: the turf tab recomputes its figures.
    void resetGlobalBuff() override;
    void dataSetGem() override;
    void dataSetMark() override;
    void dataSetSkull(std::int64_t skulls) override;

    // Gains, buffs and marks of the top bar.
    /// A buff's time left as its indicator shows it: minutes, hours and minutes, or days.
    static std::string buffTimeText(std::int64_t seconds);
    void showBuffTime(GlobalBuff buff, std::int64_t seconds) override;
    void greyBuff(GlobalBuff buff) override;
    /// A rising value text from the pool that every screen shares; give it back with `freeValueUpText`.
    static engine::Text* allocValueUpText();
    static void freeValueUpText(engine::Text* text);
    static void clearValueUpTexts();
    /// Credits the gold at once and shows it arriving.
    void showGoldUpEffect(std::int64_t amount);
    void showGemUpEffect(int amount);

    // What the battle asks of the scene around it.
    void showGoldUpEffect(std::uint64_t amount) override;
    void showGemUpEffect(std::uint64_t amount) override;
    void showTicketUpEffect(std::uint64_t amount) override;
    engine::Vec2 goldCounterPosition() const override;
    engine::Vec2 gemCounterPosition() const override;
    engine::Vec2 ticketCounterPosition() const override;
    engine::Vec2 skullCounterPosition() const override;
    void showMarkUpEffect(std::int64_t amount) override;
    void showSkullUpEffect(std::int64_t amount) override;
    void setFameFromBox(double fame, int gained) override;
    /// The guild's fame grew by `gained` to `total`: the guild lobby shows it while it stands, else the post box.
    void fameGained(std::int64_t gained, std::int64_t total);
    /// Floats a fame gain over a fame header: its picture swells back to `pictureScale` as the amount rises.
    static void floatFameGain(engine::Node* back, engine::Node* picture, float pictureScale, std::int64_t gained);
    void showTicketUpEffect(int amount);
    void setSubeView(const std::vector<int>& list, int week) override;
    void setGuildBuildingData();
    /// The first seven levels of a reply's "building" list, each held within 0 and ten, and the bonuses they give.
    void setBuildingLevels(const engine::Value& building);
    int guildBuildingBonus(int kind) const override;
    bool allLevelup() override;
    /// The roster's even level-up of every free gangster; the roster sets it at start-up.
    static std::function<void()> levelUpAll;
    void initNewMark();
    /// Starts the daily quests of a new day afresh; true when some quest waits for its reward.
    bool resetDailyQuests();
    /// Shows the marks of the last rebirth flying into their counter, once.
    void checkRebirthMarkEffect();
    void setRebirthMarkValue(std::int64_t marks) override { rebirthMarkValue = marks; }
    /// Rolls the gold counter up by an amount just added.
    void scrollingGoldAction(std::int64_t amount);
    /// The profile made another gangster the leader.
    void reloadMainGster(stGangsterData* gangster);
    /// Shows a chat message in the bubble beside the chat button, in its sender's language, dark blue for the guild's
    /// room, and marks the chat button.
    void setMessage(int channel, const std::string& message, int language);
    /// Shows or hides the chat button's mark of unread messages.
    void showChatNew(bool shown);
    /// The kept chat shows again.
    void resetChat();
    /// The player is out of the guild: no guild id, no building levels or bonuses, and the chat's channel closed
    /// with its window gone.
    void leftGuild();
    /// Hides the chat while another top-menu screen opens; true when it was showing.
    bool hideChat();
    void showChat();
    /// Lets the kept chat go; its channel is closed or gone.
    void dropChat();
    void showReviewPopup();
    /// Marks granted by the last rebirth, shown once.
    static std::int64_t rebirthMarkValue;
    void dataSetRound();
    // The outgoing campaign's results (request 6202).
    /// Reports a won outgoing fight and pays its reward: a medal, with the offer of a second one, or gems.
    void httpPostOutgoingEnd(stOutgoing* outgoing);
    void httpPostOutgoingFail(stOutgoing* outgoing);
    /// Lays the group outgoing fight's overlay over the whole street, behind a waiting indicator.
    void pupupBottomOutGroupIngameLayer(stOutgoing* outgoing);
    bool isEnterGame() const override { return gameEntered; }
    bool hasMainScene() const override { return true; }

    // What the server client tells the scene.
    /// The main channel answered: the chat opens, or the answer says why not.
    void ioConnected(const Json& packet) override;
    void removeLoadingPopup() override;
    /// The real-time league's entry answer: its main screen opens, or "#GuildModFail"; the indicator goes either way.
    void popupBottomRealMainLayer(const Json& reply) override;
    /// The real-time league's main screen, made from the entry answer; the league sets it.
    static std::function<engine::Ref<engine::Node>(const Json& reply)> realTimeMainScreen;
    /// Lays the real-time war's fight overlay over the whole street, against the lobby's chosen opponent.
    void pupupBottomRealIngameLayer();

    /// The guild war's fight overlay and result, and how the battle reaches the overlay; the war's screens set them.
    struct WarFightHooks {
        std::function<engine::Ref<engine::Node>(const stWarRegion* region)> overlay;
        std::function<engine::Ref<engine::Node>(const Json& answer)> result;
        std::function<void()> ready;
        std::function<void(int won)> ended;
        std::function<void(int step, const stWarWave& defender)> nextWave;
        std::function<void(stGangsterData* record)> fallen;
        /// Asks the overlay's give-up question; false when no fight is under way.
        std::function<bool()> giveUpQuestion;
        /// Tells a fight under way that the channel is lost for good; false when no fight is under way.
        std::function<bool()> disconnected;
    };
    static WarFightHooks warFight;
    /// Lays the guild war's fight overlay over the whole street behind a waiting indicator, for an attack on `region`.
    void pupupBottomWarIngameLayer(const stWarRegion* region);
    /// The result of a guild-war attack over the whole screen, from the answer to its report.
    void popupWarResult(const Json& answer);
    /// The guild's war league: 3 is the elite war.
    int warKind() const override;
    void nextWarWave(int step, const stWarWave& defender) override;
    /// The fight overlay of the guild war's arena over the battle.
    void pupupBottomWarSIngameLayer();
    /// The real-time league's standing from its entry answer.
    int realRank = 0;
    int realWin = 0;
    int realLose = 0;
    void showNetworkOff() override { showOffline(); }
    int leaderGangsterId() const override;
    /// The gangster the player's card shows, or null.
    const stGangsterData* getMainGangster() const { return mainGangster; }
    void restartFromTitle() override;
    /// The main channel's last answer, which the chat reads its rooms from.
    Json chatEntry;
    void showOffline() override;
    void showMailMark() override;
    void showNoteMark() override;
    /// The notes have been read: the notes button's badge goes.
    void hideNoteMark();
    /// A quest has reached its goal: the mission button's mark shows until the book is left with nothing to claim.
    void showQuestMark() override;
    void showIdleTimeGoldPopup() override;

    // Items.
    /// Tells the server about a medal won in a fight and shows it; nothing for a null medal.
    void httpPostMedalDropInfo(stMedalData* medal, int where, bool fullScreen, std::function<void()> onClose);
    /// The tool shop over the tools tab.
    void popupBottomToolBuy();
    /// The summary of what the owned tools give.
    void popupBottomToolAbility();

    // The battle's overlays: the round banner, the kill counter, the support call and the strong-box offer.
    static constexpr int bannerMoveTag = 777;
    static constexpr int bannerFadeTag = 778;
    /// Shows the banner of a battle mode; `callback` runs as the banner starts to leave.
    void showStartRoundEffect(int kind, std::function<void()> callback, int variant);
    void showStartRoundEffect(int kind, int value) override;
    void startRound() override;
    void startRoundComplete() override;
    void showKillLabel() override;
    void hideKillLabel() override;
    void setKillLabel(int kills) override;
    void touchSupportButton();
    void resetSupportPanel() override;
    void hideSupportPanel() override;
    void showSupportPanel();
    void enableBackButton(bool enabled) override;
    void showRewardStrongBox(int kind, std::uint64_t amount) override;
    bool isReadyADS() const override;
    bool isReadyVideoADS() const override;
    void touchMovieStrongBox();
    /// The video of the strong-box offer was watched: the rest of the multiple is granted.
    void rewardTouchMovieStrongBox();
    /// Reads an opponent's tool and medal modifiers from a reply into the fight figures, each held in its range.
    static void setPvpTool(const engine::ValueMap& figures);
    /// The marks that a rebirth at that round would give, as the banner shows them.
    static std::int64_t rebirthMarkPreviewFor(std::int64_t round);
    std::int64_t getRebirthMarkPreview() const { return rebirthMarkPreview.get(); }
    int getSupportRemainSecs() const { return supportRemainSecs; }
    bool isStrongBoxOpen() const { return isInfoBoxOpen; }
    /// The defence overlay hears every thousandth kill, and when its pull-back buttons may be used; it sets these.
    static std::function<void(int kills)> defenceKillsReported;
    static std::function<void(bool enabled)> defenceBackEnabled;

    engine::Node* getListNode() const { return listNode; }
    engine::Node* getPopupNode() const { return popupNode; }
    /// The bottom-left anchor, which the full-screen fight overlays stand on.
    engine::Node* getBottomLNode() const { return bottomLNode; }
    engine::Node* getModalNode() const { return modalNode; }
    int getCurrentTab() const { return bottomMenuIndex; }

    /// A pointer frame round a widget, with a talk box that says what to do with it; the panels show their
    /// first-time hints through `tutorials`.
    struct Tutorial {
        engine::Node* frame = nullptr;
        engine::Node* talkBox = nullptr;
        engine::Text* text = nullptr;
        /// Joins a box that stands off from its frame to the frame, and its gold core.
        engine::Node* stem = nullptr;
        engine::Node* stemCore = nullptr;
        engine::Size frameSize;
        engine::Vec2 boxPosition;
        /// From the box's y to the frame's top, as laid out.
        float boxDrop = 0;
        /// The box and its text as laid out, which a longer hint widens.
        engine::Size boxSize;
        engine::Size textSize;
        /// The text's middle as a share of the box's height.
        float textRise = 0.5f;
        float fontSize = 0;
        /// 0: the box at the frame's left edge; 1: at its right edge.
        int side = 0;
        /// The box's picture as laid out, with its tail under it.
        std::string boxPicture;

        /// Binds a frame of the layout and hides it.
        void bind(engine::Node* layoutFrame, int frameSide);
        /// Frames `node` and shows the text of `textKey`; with `autoHide` it fades out after `delay` seconds.
        void dataSet(engine::Node* node, std::string_view textKey, bool autoHide, float delay);
        void hide();

    private:
        /// Stands the frame just over the screen or question that holds its target, or, for a target of the main
        /// screen, in the layout root under every screen and question: whatever opens later covers it.
        void rehost(const engine::Node* target);
        /// Puts the talk box, its text `textWidth` wide on one line, beside the frame where it hides least.
        void placeTalkBox(const engine::Node* target, float textWidth);
        /// Whether the frame stands on the main screen while a screen or a question is open over it.
        bool underAScreen() const;
        /// Keeps the frame round its target, or hides it once the target is gone from view.
        void follow(const engine::Node* target);
    };
    std::array<Tutorial, 2> tutorials;
    void hideTutorials();

    GuildSummary guildSummary;
    /// The table row of the main gangster and its rarity: the owned one with the stored uid, else the stored row
    /// at its start rarity, else the first gangster's.
    static std::pair<const stGangster*, int> mainGangsterShown();
    /// What the guild requests tell of the player: the name, the league's total power (worked out first while
    /// the league power is still 0), the counts of gangsters and tools and the main gangster.
    static engine::ValueMap guildProfileBody();
    /// Whether the top buttons carry their labels; the compact row has none.
    bool isTopMenuLabel = true;
    /// The lowest point of the top bar's labels, in world points, under which the street's talk bubbles keep.
    float topBarLowest = std::numeric_limits<float>::max();
    /// The foot of the top menu's lowest button, label and all, in world points: a screen that lifts the list over
    /// the street keeps under it.
    float topMenuFloor() const;
    /// The foot of the name plate, the top bar's first row on the left, in world points: the guild's screens, raised
    /// over the street and the top menu, keep under it.
    float namePlateFloor() const;
    engine::Node* currentScrollNode = nullptr;

private:
    void layOutListLine();
    void localiseLabels();
    void bindTabs();
    void bindTopMenu();
    /// The labelled top menu for new players, a row of icons from the third rebirth on.
    void chooseTopMenuForm();
    void layOutSimpleTopMenu();
    /// The labelled form's adjustments for the languages whose labels run wide or narrow.
    void nudgeLabelledTopMenu();
    /// On a short screen the labelled bar's rows close up under the screen's top.
    void closeUpShortTopBar();
    void fitBottomMenuLabels();
    /// A button of the top bar, in either corner, and its label.
    engine::Node* topBarButton(std::string_view name) const;
    engine::Text* topBarLabel(std::string_view name) const;
    void showEventScreen(EventScreen kind);
    enum class EntryCheck { Network, Rebirth, Ban, Nickname };
    /// Runs a menu's checks in order; the first that fails says why, and false keeps the menu shut.
    bool checkEntry(int index, const std::vector<EntryCheck>& checks);
    /// Opens the naming popup; `retry` runs once a name was accepted and stored.
    void namingStep(std::function<void()> retry);
    void showNickName(const std::string& nick);
    void applyGuildReply(const engine::ValueMap& reply);
    engine::Vec2 counterPosition(const char* back) const;
    void floatGain(engine::Node* back, const char* pictureName, engine::Color color, const std::string& text,
                   std::function<void()> then);
    static std::vector<engine::Ref<engine::Text>> valueUpTexts;
    static std::vector<engine::Ref<engine::Text>> valueUpTextPool;
    std::array<std::int64_t, globalBuffCount> buffMinutesShown{};
    void setQuickButtonOn(bool on);
    void showPortrait();
    /// Writes a counter's figure into its back and shrinks it to fit.
    static void setFitted(engine::Node* back, const std::string& text);
    /// The same, with the short form where the full one does not fit even at the smallest size.
    static void setFitted(engine::Node* back, const std::string& text, const std::string& shortText);
    /// How wide a counter's figure may be.
    static float roomForValue(const engine::Text& value);
    void showPortrait(const stGangster& row, int rarity);
    stGangsterData* mainGangster = nullptr;
    void sendEnterRequest();
    void applyEnterReply(const engine::ValueMap& reply);

    void bindOverlays();
    void showSupportIdle();
    void setStrongBoxNeighboursTouchable(bool touchable);

    engine::Node* startBackImage = nullptr;
    engine::Text* startLabel = nullptr;
    engine::Text* rebirthMarkLabel = nullptr;
    engine::Vec2 bannerBackHome;
    engine::Vec2 bannerLabelHome;
    float bannerFontSize = 0;
    /// The round label's size in the player's language, before a long round shrinks it.
    float roundLabelSize = 0;
    engine::Color bannerColor;
    AValue<std::int64_t> rebirthMarkPreview;
    engine::Node* killLabel = nullptr;
    engine::Text* killValue = nullptr;
    engine::Node* supportPanel = nullptr;
    engine::Button* supportButton = nullptr;
    int supportRemainSecs = 0;
    engine::Node* infoBox = nullptr;
    engine::Button* movieButton = nullptr;
    int strongBoxReward = 0;
    AValue<std::uint64_t> strongBoxValue;
    bool isInfoBoxOpen = false;
    bool isMoviePending = false;
    float infoBoxShowX = 0;
    float infoBoxHideX = 0;

    engine::Node* actionNode = nullptr;
    engine::Node* listNode = nullptr;
    /// The buff icons, the support call and the offline mark, by the list line; hidden as a whole while the list is
    /// raised into the top bar, so that what shows itself meanwhile waits for the list to come down.
    engine::Node* overLineNode = nullptr;
    engine::Node* popupNode = nullptr;
    engine::Node* modalNode = nullptr;
    engine::Node* menuBack = nullptr;
    engine::Node* iconButton = nullptr;
    engine::Button* quickButton = nullptr;
    engine::Node* popupBack = nullptr;
    int quickMenuIndex = tabRoster;
    /// The chat, made once and kept, and the server it talks to.
    std::vector<engine::Ref<engine::Node>> chatPopups;
    int chatServerIndex = -1;
    std::array<engine::Color, 16> rosterQuickColors{};
    int topMenuIndex = -1;
    engine::Text* tipLabel = nullptr;
    engine::Ref<engine::Node> battleView;
    std::array<engine::Ref<MainBottomLayer>, tabCount> bottomLayers;
    int bottomMenuIndex = tabRoster;
};
