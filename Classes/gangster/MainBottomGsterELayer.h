#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "app/kit/PortraitCell.h"
#include "core/plain/AValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

struct stGangster;
struct stGangsterData;
struct stMedalData;

/// The roster: tab 0 of the main scene. One row per owned gangster, then one per empty slot, then the row that buys
/// a further slot. A row levels its gangster up, switches its battle position, frees it from work and opens its
/// details; the buttons above the list open the sets, rebirth and hiring. Only the rows near the visible part of the
/// list hold widgets, so hundreds of gangsters scroll as fast as a dozen.
class MainBottomGsterELayer : public MainBottomLayer {
public:
    /// What a row shows.
    enum RowKind { kindSpare = 0, kindGangster = 1, kindEmptySlot = 2, kindSlotPurchase = 3 };
    /// The quick menu's entries, by the number each carries.
    enum QuickEntry {
        quickTop = 0,
        quickBottom = 1,
        quickLevelAll = 2,
        quickEnhanceAll = 3,
        quickExit = 13,
        quickPositions = 14,
        quickBossFirst = 15,
    };
    /// The stats `updateGsterAbility` rewrites.
    enum Stat { statAttack = 0, statHp = 1, statSkill = 2 };
    /// The tutorial bits of the roster: the hire button, the level-up button and the portrait.
    static constexpr int tutorialHire = 1;
    static constexpr int tutorialLevelup = 4;
    static constexpr int tutorialDetails = 8;
    /// The quest that counts the gangsters owned.
    static constexpr int questGangsters = 1;
    /// The key of the schedule that closes a row's level-up menu.
    static constexpr std::string_view hideScheduleKey = "hideSchedule";
    /// Where a row's level text stands while its level-up menu covers the row: over the portrait.
    static constexpr engine::Vec2 levelLabelOnMenu{62, 108};
    /// How long the level-up menu stays open after a tap, in seconds.
    static constexpr std::int64_t menuSeconds = 3;

    /// One row of the list. The layer owns it; its widget, when it has one, belongs to the scroll view.
    class Container {
    public:
        /// One medal slot of a row.
        class Slot {
        public:
            /// Hides the medal picture for null, else shows the medal's icon in its grade's frame.
            void dataSet(stMedalData* medal);

            engine::Node* widget = nullptr;
            engine::ImageView* icon = nullptr;
            engine::ImageView* edge = nullptr;
        };

        explicit Container(MainBottomGsterELayer* owner);
        Container(MainBottomGsterELayer* owner, engine::Widget* widget);

        /// Takes a widget (a clone of the row template) and finds its parts; with `asEmpty` the row shows an empty
        /// slot.
        void setWidget(engine::Widget* widget, bool asEmpty);
        /// Gives the widget away to another row; this row keeps its content but shows nothing.
        engine::Widget* takeWidget();
        /// Shows `g` as a gangster row; null redraws the row's empty or purchase look.
        void dataSet(stGangsterData* g);
        void setEmptySlot();
        void setSlotPurchase();
        /// Redraws whatever the row holds, after it got a widget.
        void redraw();
        /// Rewrites the three stat texts from level, rarity and enhance.
        void writeStats();
        void writeLevel();
        void writePosition();
        void writeBoss();
        void writeRarity();

        void touchSlotAdd();
        void touchListIcon();
        void touchListLevelup();
        void touchListPortrait();
        void touchLevel20Button();
        void touchLevel50Button();
        void touchListLevelAll();
        void touchPartButton();
        void showLevelupMenu();
        void hideLevelupMenu();

        MainBottomGsterELayer* owner = nullptr;
        engine::Widget* widget = nullptr;
        stGangsterData* gangster = nullptr;
        int kind = kindEmptySlot;
        int index = 0;
        engine::Vec2 position;
        /// Gems for the next slot; the purchase row only.
        AValue<std::int64_t> slotPrice;
        engine::Node* levelMenu = nullptr;
        int tapCount = 0;
        /// Wall-clock second after which the open menu hides.
        std::int64_t menuHideTime = 0;
        /// The work place the work widgets show; -1 before they show any.
        int cachedPart = -1;
        bool isBoss = false;

        engine::Text* slotAddLabel = nullptr;
        engine::Button* slotAddButton = nullptr;
        engine::Text* slotAddValue = nullptr;
        engine::Button* iconButton = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* enhanceLabel = nullptr;
        engine::Text* levelLabel = nullptr;
        engine::Text* gsterName = nullptr;
        engine::Node* nameBack = nullptr;
        /// An empty slot's faint place.
        engine::Node* emptyMark = nullptr;
        std::array<engine::Node*, 3> statPanels{};
        std::array<engine::Text*, 3> statValues{};
        engine::Button* levelupButton = nullptr;
        engine::Text* levelupValue = nullptr;
        engine::Button* portraitButton = nullptr;
        engine::Text* portraitLabel = nullptr;
        std::array<engine::Node*, 9> stars{};
        engine::Button* level20Button = nullptr;
        engine::Button* level50Button = nullptr;
        engine::Button* levelAllButton = nullptr;
        engine::Text* levelup20Value = nullptr;
        engine::Text* levelup50Value = nullptr;
        engine::Text* levelallValue = nullptr;
        engine::Text* levelupAllValue = nullptr;
        engine::Button* partButton = nullptr;
        engine::Text* partValue = nullptr;
        std::array<Slot, 3> slots{};

    private:
        /// Buys up to `limit` levels (0: as many as the gold pays for).
        void buyLevels(int limit);
        void hideAllGangsterWidgets();
    };

    static MainBottomGsterELayer* layer;
    static engine::Ref<MainBottomGsterELayer> create();

    /// What the roster opens that other parts of the game build: each is set by its owner at start-up, and left
    /// empty the roster does nothing.
    /// Takes a gangster out of the business tab's or the turf tab's table, when that tab exists.
    static std::function<void(stGangsterData*)> freeBussinessGster;
    static std::function<void(stGangsterData*)> freePartGster;

    MainBottomGsterELayer();
    ~MainBottomGsterELayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    // What other screens call.
    /// Creates an owned gangster of `row` and shows it in the first empty row; returns it.
    stGangsterData* addGster(const stGangster* row, bool save, bool toolBuff, bool boss);
    void addGsterSlotFree();
    /// Adds `n` slots; only the count changes until the list is rebuilt.
    void addGsterSlotValue(int n);
    /// Adds one slot paid with the row's price in gems.
    virtual void addGsterSlot(Container* row, bool save);
    /// Dismisses a gangster and refunds `marks`.
    void fire(stGangsterData* g, long long marks);
    /// Redraws the work widgets of the row showing `g`.
    virtual void setGsterPart(stGangsterData* g, bool save);
    virtual void updateGsterAbility(int stat);
    void resetGsterAbility() override;
    void checkLevelupEnable() override;
    /// Redraw the row whose details were opened last.
    void reloadEnhance();
    void reloadEvolution();
    void reloadFaceOff();
    void reloadBeBoss();
    void resetMedalSlot(int slot, stMedalData* medal);
    void dataSet();
    /// Rebuilds the whole list from the top.
    void dataReset();
    /// Levels all free gangsters evenly with the gold there is.
    virtual void allLevelup(bool save);
    /// Enhances all free gangsters evenly with the marks there are.
    virtual void allEnhance();
    /// Applies the sort mode and refreshes the visible rows.
    virtual void sort();

    // The tab's own behaviour.
    void touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase) override;
    /// The quick menu's entry `number`, as its tap does it.
    void quickMenuAction(int number);
    void activeBottomLayer() override;
    void hideBottomLayer() override;
    void openSound() override {}
    void closeSound() override {}
    virtual void touchSetButton();
    virtual void touchRebirthButton();
    virtual void touchHireButton();
    /// Gives widgets to the rows near `percent` of the list.
    void battleScrollViewDataReset(float percent);
    /// Lays the rows out in their order.
    virtual void sortCell();
    virtual void sortRarity();
    virtual void sortEnhance();
    virtual void sortEnter();
    virtual void sortNormal();
    virtual void sortName();
    virtual void sortSkill();
    virtual void sortHp();
    virtual void sortAtk();
    virtual void sortPower();
    virtual void sortAtkType();
    void sortChowal();
    /// Flips between the normal and the league battle positions.
    void setProtrait();
    /// The text key the quick menu's positions entry shows: the positions a tap would switch to.
    std::string positionsEntryKey() const;
    /// The quick menu's positions entry names the positions a tap switches to.
    void writePositionsEntry() const;
    /// The list and the buttons above it come back when a screen opened from them closes.
    void showListAgain();
    virtual void resizeScrollView2() {} // NOLINT(bugprone-virtual-near-miss): a slot of its own, left empty
    /// Moves the list to `percent` and refreshes its rows.
    void jumpToPercent(float percent);
    /// The row showing `g`, or null.
    Container* rowOf(const stGangsterData* g) const;

    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    int getSortMode() const { return sortMode; }

    Container* detailRow = nullptr;
    Container* menuRow = nullptr;
    Container* addSlotRow = nullptr;

private:
    friend class Container;
    void sortBy(int mode);
    void writeCount();
    /// Finds the template's text sizes, the level text's place and the star spacing.
    void readTemplate();
    /// A further slot's row at the end of the list, which then shows its bottom.
    void appendSlotRow();
    /// The rows that show a gangster with a widget, by gangster.
    std::unordered_map<const stGangsterData*, Container*> rowsWithWidgets() const;
    /// Takes a gangster off its business or turf schedule and out of that tab.
    void freeFromWork(stGangsterData* g);
    /// Ends the row's life: its widget leaves the list and the pointers that name it are cleared.
    void dropRow(Container* row);
    float rowStep() const;
    engine::Ref<engine::Widget> cloneTemplate();
    /// The hint on the first row: its portrait, or else its level-up button, each once.
    void showTutorials();
    void hideTutorials();

    std::vector<std::unique_ptr<Container>> rows;
    int sortMode = 0;
    float listScrollPercent = 0;
    bool showRoundPosition = true;
    engine::Vec2 firstRowPosition;
    engine::Widget* rowTemplate = nullptr;
    float rowHeight = 0;
    engine::Vec2 levelLabelRest;
    StarRow starRow;
    // The layout's font sizes of the texts that shrink to fit, restored before each fitting.
    float nameFontSize = 0;
    float statFontSize = 0;
    float levelFontSize = 0;
    float costFontSize = 0;
    float positionFontSize = 0;
    float menuFontSize = 0;
    ListSlider listSlider;
    engine::Node* topMenu = nullptr;
    engine::Button* rebirthButton = nullptr;
    engine::Button* hireButton = nullptr;
    engine::Button* setButton = nullptr;
    engine::Node* gster = nullptr;
    engine::Text* gsterCnt = nullptr;
};
