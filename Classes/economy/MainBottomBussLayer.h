#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "battle/TalkBubbles.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/Skeleton.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Button;
class LoadingBar;
class Widget;
} // namespace engine

struct stBusinessGirl;
struct stGangster;
struct stGangsterData;

/// The business tab: the counter with its girl over a small street where gangsters stroll, and the work tables below,
/// four to a row, where idle gangsters earn marks.
class MainBottomBussLayer : public MainBottomLayer {
public:
    /// One row of four work tables.
    class Container {
    public:
        /// One work table and the gangster working at it.
        class Table {
        public:
            enum State { notShown = 0, working = 1, free = 2, toUnlock = 3 };

            Table(Container* row, engine::Node* widget, int column);

            /// Puts a gangster at the table, or frees it with null; the caller has put the gangster on the clock.
            void alloc(stGangsterData* gangster, bool refresh);
            /// Shows a working gangster.
            void dataSet(stGangsterData* gangster);
            void touchAllocButton();
            void touchSpineWorker();
            void touchUnlockButton();
            /// Shows the free table with its hire button.
            void showFree();
            /// Shows the next table to buy.
            void showToUnlock();
            /// The work bar and the time left of the working gangster.
            void showProgress();
            /// The table's slot index in the business: column + 4 x row.
            int slotIndex() const;

            engine::Node* widget = nullptr;
            engine::Button* hireButton = nullptr;
            engine::Button* unlockButton = nullptr;
            engine::Node* workBarBack = nullptr;
            engine::LoadingBar* workBar = nullptr;
            engine::Text* earnLabel = nullptr;
            engine::Vec2 earnLabelHome;
            engine::Text* timeText = nullptr;
            int shownSeconds = -1;
            engine::Node* firstStar = nullptr;
            int column = 0;
            stGangsterData* gangster = nullptr;
            int state = notShown;
            engine::Node* workerHolder = nullptr;
            Container* row = nullptr;
            engine::Ref<engine::Skeleton> worker;
        };

        Container(engine::Node* widget, int index);

        engine::Node* widget = nullptr;
        engine::Node* workplace = nullptr;
        engine::Node* light1 = nullptr;
        engine::Node* light2 = nullptr;
        float lightCountdown = 0;
        std::array<engine::Node*, 4> workerHolders{};
        std::vector<Table> tables;
        int index = 0;
    };

    static MainBottomBussLayer* layer;
    /// The rows in order; the first is the template row.
    static std::vector<Container*> vContainer;

    static engine::Ref<MainBottomBussLayer> create();

    MainBottomBussLayer();
    ~MainBottomBussLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onKeyReleased(engine::Key) override {}

    /// Builds every row and table from the player's business.
    void dataSet();
    /// The counter girl of the player's level, and the income she brings.
    void setBusinessGirl();
    /// The income of one payout, which the clock pays each worker.
    void setBussinessStatus();
    /// "working/unlocked".
    void resetBusinessCount();
    /// The roster took a gangster off the clock's business list: free its table.
    void freeBussinessGster(stGangsterData* gangster);
    /// The gangster evolved: its cycle shortens, keeping the time it has worked.
    void reloadGangsterRarity(stGangsterData* gangster);
    /// Offers the table at (row, column) for sale.
    void addTableSlot(int row, int column);
    /// The answer to the unlock question for `table`.
    void onUnlockTableConfirm(Container::Table* table, int answer);
    void releaseAllBusinessSlot();
    void allocAllBusinessSlot();
    void touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase) override;
    void activeBottomLayer() override;
    void hideBottomLayer() override;
    void openSound() override {}
    void closeSound() override {}

    /// The street: a new passer, a speech bubble or a gift over a holder.
    void resetSpinePass(engine::Node* holder, int passer);
    engine::Node* showTalkBox(engine::Node* holder, engine::Skeleton* figure, const std::string& text, float delay,
                              bool giftAllowed);
    engine::Node* showGiftBox(engine::Node* holder, engine::Skeleton* figure, float delay);

    /// The scroll node, hidden while a picker or the counter popup covers the tab.
    engine::Node* getScrollNode() const { return scrollNode; }
    engine::Node* getGirlHolder() const { return girlHolder; }

    /// The quick menu's entries.
    enum QuickItem { quickTop = 0, quickBottom = 1, quickReleaseAll = 2, quickAllocAll = 3 };

private:
    void touchSpineCounter();
    void businessLayerSchedule(float dt);
    void businessLightSchedule(float dt);
    void deleteRows();
    Container::Table* tableOf(const stGangsterData* gangster) const;
    void placeRows();
    /// The status line, the working count and the street move into the list: the lines above the rows, the street
    /// below them. A short screen has no room for the street above a row of tables; on a tall one the street stands
    /// at the foot of the tab under its night sky rather than leave bare panel below a few rows.
    void foldStreetIntoList();
    Container* cloneRow(Container* from, int index);
    float rowHeight() const;
    void startStreet();
    void arrive(engine::Node* holder, int passer);
    void secondStop(engine::Node* holder, int passer, bool leaving);
    void tapGift(engine::Node* gift, engine::Node* holder);
    void showTutorial();

    engine::Node* counter = nullptr;
    engine::Node* counterLight1 = nullptr;
    engine::Node* counterLight2 = nullptr;
    float counterLightCountdown = 0;
    float girlTalkCountdown = 0;
    engine::Widget* girlHolder = nullptr;
    int girlLevel = 0;
    const stBusinessGirl* girlRow = nullptr;
    engine::Ref<engine::Skeleton> girl;
    engine::Node* girlFirstStar = nullptr;
    engine::Vec2 secondStart;
    engine::Vec2 firstStart;
    engine::Vec2 endPoint;
    std::array<engine::Node*, 2> passerHolders{};
    engine::Node* status = nullptr;
    engine::Text* rateText = nullptr;
    Container* templateRow = nullptr;
    engine::Node* countLabel = nullptr;
    engine::Text* countText = nullptr;
    /// Where the street scrolls with the rows: the lines above the first row, their height and the street's below
    /// the last.
    std::vector<engine::Node*> listHeader;
    float headerHeight = 0;
    float footerHeight = 0;
    bool streetInList = false;
    /// The night over the street, shown where the rows leave it room.
    engine::Node* night = nullptr;
    ListSlider listSlider;
    TalkBubbles bubbles;
    std::array<int, 2> passerStates{};
    std::array<engine::Vec2, 2> passerTargets{};
    std::array<bool, 2> passerLeaving{};
    /// The table rows the passers were drawn from, whose lines they say.
    std::array<const stGangster*, 2> passerRows{};
};
