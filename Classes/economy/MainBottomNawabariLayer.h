#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "core/plain/BigInt.h"
#include "engine/skeleton/Skeleton.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Button;
class ImageView;
class LoadingBar;
class Widget;
} // namespace engine

struct stArea;
struct stAreaData;
struct stGangsterData;

/// The turf tab: one row for each area the player holds, where crews of up to three gangsters collect gold each
/// cycle, and one row offering the next area for gems. Gold buys the areas' levels.
class MainBottomNawabariLayer : public MainBottomLayer {
public:
    /// One area's row.
    class Container {
    public:
        enum State { working = 1, empty = 2, toBuy = 3 };

        /// One of the area's three places for a gangster.
        class Spine {
        public:
            enum Animation { none = 0, idle = 1, nawabari = 2 };

            /// Puts a gangster in the slot or, given null, frees it; the caller puts the gangster on the clock.
            void alloc(stGangsterData* gangster, bool refresh);
            void dataSet(stGangsterData* gangster);
            void touchSpine();
            void touchHireButton();
            /// Plays one of the two animations, unless it already plays.
            void play(int animation, bool afterPayout);
            /// Takes the figure off and shows the hire button.
            void clear();

            engine::Widget* holder = nullptr;
            engine::Node* firstStar = nullptr;
            engine::Button* hireButton = nullptr;
            int number = 0;
            stGangsterData* gangster = nullptr;
            Container* row = nullptr;
            engine::Ref<engine::Skeleton> skeleton;
            int animationState = none;
        };

        explicit Container(engine::Node* widget);

        void dataSet(stAreaData* area);
        void setAddSlot(int seq);
        void setEmptySlot();
        void resetContainer();
        void setContainerSpine();
        void touchPanelStart();
        void touchLevelupButton();
        void touchLevelAllButton();
        void touchLevel20Button();
        void touchLevel50Button();
        void touchSlotAddButton();
        /// Fills the quick level menu with what the gold buys.
        void showLevelupMenu();
        /// Closes the quick level menu and puts the level text back.
        void hideLevelupMenu(bool resetTaps);
        /// Renews the level, price and income texts after levelling.
        void showLevelTexts();

        engine::Node* widget = nullptr;
        engine::Node* main = nullptr;
        engine::ImageView* areaPicture = nullptr;
        engine::Text* areaName = nullptr;
        engine::Node* buff1 = nullptr;
        engine::Text* buffText1 = nullptr;
        engine::Node* buff2 = nullptr;
        engine::Text* buffText2 = nullptr;
        engine::Widget* touchPanel = nullptr;
        engine::Text* earnLabel = nullptr;
        engine::Vec2 earnLabelHome;
        engine::Node* levelPlace = nullptr;
        engine::Text* levelText = nullptr;
        engine::Button* levelupButton = nullptr;
        engine::Text* levelupPrice = nullptr;
        engine::Button* levelMenu = nullptr;
        int tapCount = 0;
        std::int64_t menuDeadline = 0;
        engine::Button* level20Button = nullptr;
        engine::Button* level50Button = nullptr;
        engine::Text* levelallValue = nullptr;
        engine::Text* levelupAllValue = nullptr;
        engine::Text* levelup50Value = nullptr;
        engine::Text* levelup20Value = nullptr;
        engine::Node* returnPlace = nullptr;
        engine::LoadingBar* incomeBar = nullptr;
        engine::Text* incomeText = nullptr;
        engine::Text* timeText = nullptr;
        int shownSeconds = -1;
        engine::Node* workPlace = nullptr;
        std::array<Spine, 3> slots{};
        engine::Node* lockPanel = nullptr;
        engine::Button* slotAddButton = nullptr;
        engine::Text* gemPrice = nullptr;
        int state = toBuy;
        stAreaData* area = nullptr;
        const stArea* areaRow = nullptr;

    private:
        /// Buys up to `limit` levels while the gold lasts; the number bought.
        std::int64_t buyLevels(std::int64_t limit);
        void menuBought(std::int64_t bought, std::int64_t limit);
        void saveAfterLevelling();
        void showPicture();
    };

    static MainBottomNawabariLayer* layer;
    static std::vector<Container*> vContainer;

    static engine::Ref<MainBottomNawabariLayer> create();

    MainBottomNawabariLayer();
    ~MainBottomNawabariLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onKeyReleased(engine::Key) override {}

    void dataSet();
    /// The roster took a gangster out of its area: empty its slot.
    void freePartGster(stGangsterData* gangster);
    void reloadGangsterRarity(stGangsterData* gangster);
    void checkLevelupEnable() override;
    void resetGlobalBuff() override;
    void allLevelup();
    void allocAllAreaSlot();
    void releaseAllAreaSlot();
    void touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase) override;
    void addNawabariSlot(Container* row);
    void activeBottomLayer() override;
    void hideBottomLayer() override;
    void openSound() override {}
    void closeSound() override {}

    engine::Node* getScrollNode() const { return scrollNode; }
    /// The area whose slot a picker fills.
    stAreaData* currentArea = nullptr;
    Container* lastTappedRow = nullptr;
    /// The prefix of the cool-time bonus text.
    std::string buffLabel;

    enum QuickItem { quickTop = 0, quickBottom = 1, quickLevelAll = 2, quickAllocAll = 3, quickReleaseAll = 4 };

private:
    void businessLayerSchedule(float dt);
    void deleteRows();
    float rowPitch() const;
    void placeRows();
    /// Shows the city at the foot of the list in the room under the rows, whose foot is `rowsFoot`.
    void placeCity(float rowsFoot);
    void showTutorial();

    Container* templateRow = nullptr;
    ListSlider listSlider;
};
