#pragma once

#include "app/MainBottomLayer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stShopItem;
struct stShopGem;
struct stShopSkull;

namespace engine {
class Button;
class ImageView;
} // namespace engine

/// The shop tab: timed buffs, gold and marks on the item tab, gems and skulls on the other two, each row paid in gems
/// or skulls or given for a rewarded video, with the cooldowns of the video rows and the time left of every buff.
class MainBottomShopLayer : public MainBottomLayer {
public:
    /// The tabs, as their buttons carry them.
    enum ShopTab { tabItems = 1, tabGems = 2, tabSkulls = 3, shopTabCount = 4 };
    static constexpr std::string_view layoutFile = "MainBottomMenu_6.csb";
    static constexpr std::string_view sheetFile = "images/icon_shop.plist";
    /// Seconds a watched video row waits before it offers another.
    static constexpr std::int64_t videoCooldown = 900;
    /// A stamp further ahead than this is taken for a broken clock and cleared.
    static constexpr std::int64_t stampLimit = 86400;

    /// The part every row shares: the widgets of one row and its seconds to wait.
    class Container : public AWidgetUI {
    public:
        virtual ~Container();
        virtual void setWidget(engine::Widget* row);
        virtual void dataSet(stShopGem&) {}
        virtual void dataSet(stShopItem&) {}
        virtual void dataSet(stShopSkull&) {}
        virtual void touchBuyButton() = 0;
        /// A grant after a watched video; the texts are what the video reported, and no row reads them.
        virtual void touchBuySuccess(const std::string&, const std::string&, const std::string&, const std::string&,
                                     const std::string&)
        {}

        engine::Ref<engine::Widget> holder;
        engine::Widget* iconButton = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* title = nullptr;
        engine::Text* desc = nullptr;
        engine::Button* buyButton = nullptr;
        engine::Text* buyValue = nullptr;
        engine::ImageView* buyImage = nullptr;
        engine::Text* remain = nullptr;
        std::int64_t remainSec = 0;

    protected:
        /// Shows the row as ready to buy, or as waiting with the time left.
        void showAvailable();
        void showWaiting(const std::string& timeText);
        /// Runs `tick` each second on the row until it returns false.
        void everySecond(std::string_view key, std::function<bool()> tick);
        /// Waits out a video cooldown of that many seconds, or shows the row ready when none is left.
        void showCooldown(std::int64_t secondsLeft);
        /// Counts the row's seconds down each second, in minutes and seconds, until it is available again.
        void countDown();
        /// Shows a rewarded video; `watched` runs once, only when it was watched to the end.
        void showVideo(std::function<void()> watched);
    };

    /// A row of the item tab: buffs, gold and marks.
    class Container2 : public Container {
    public:
        void dataSet(stShopItem& record) override;
        void touchBuyButton() override;
        /// Charges the price and grants the row.
        virtual void touchBuyButtonHandler();
        /// Redraws whether the row can be bought, and the time it waits.
        virtual void resetRemain();
        /// The gold or mark amount the row gives now; 0 for the other kinds.
        std::int64_t currentAmount() const;
        /// Refills the description when the amount has changed.
        void refreshAmount();

        stShopItem* record = nullptr;
        std::int64_t amount = 0;

    private:
        void showDescription();
        void resetItemRemain();
        void resetMonthPackageRemain();
        void grantBuff();
        void grantMarks();
        void grantGameSpeed3Hour();
    };

    /// A row of the gem tab.
    class Container3 : public Container2 {
    public:
        void dataSet(stShopGem& record) override;
        void touchBuyButton() override;
        void touchBuySuccess(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) override;
        void resetRemain() override;

        stShopGem* gemRecord = nullptr;

    protected:
        /// The stamp under which the row's cooldown is kept.
        virtual int stampIndex() const;
        void startCooldown();
        /// The rewarded-video message after a grant.
        virtual void announce();
    };

    /// A row of the skull tab: the server grants the skulls.
    class Container4 : public Container3 {
    public:
        void dataSet(stShopSkull& record) override;
        void touchBuySuccess(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) override;

    protected:
        int stampIndex() const override;
        void announce() override {}
    };

    static MainBottomShopLayer* layer;
    /// The rows of each tab, by tab number. The screen owns them: its destructor empties the lists.
    static std::array<std::vector<std::unique_ptr<Container>>, shopTabCount> vContainer;

    static engine::Ref<MainBottomShopLayer> create();
    MainBottomShopLayer();
    ~MainBottomShopLayer() override;
    bool init() override;
    void activeBottomLayer() override;
    void hideBottomLayer() override;
    void resetGlobalBuff() override {}
    void resetGsterAbility() override {}
    void openSound() override {}
    void closeSound() override {}
    void onKeyReleased(engine::Key) override {}

    void touchTopMenuButton(int tab);
    void dataSetItem();
    void dataSetGem();
    void dataSetSkull();
    /// Redraws every item row's state; each grant calls it.
    void dataSetItemRemain();
    /// Stops the running level-up buff (the yes to the cancel question).
    void cancelLevelup();
    int currentTab() const { return currentMenu; }

private:
    static constexpr float rowGap = 10;
    static constexpr float firstRowDrop = 6.5f;
    static constexpr float listPadding = 20;

    /// Places `count` rows of the tab, making the ones that are missing.
    void scrollSet(int tab, std::size_t count);
    template <class Row>
    Row& rowAt(int tab, std::size_t index);
    void onEventScrollView();
    void onEventSlidert();
    void rewardGold();

    std::array<engine::Widget*, shopTabCount> templates{};
    std::array<engine::Button*, shopTabCount> menuButtons{};
    int currentMenu = 0;
    float scrollRange = 0;
};
