#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "app/kit/PortraitCell.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

struct stGangster;

/// Hiring: the hour's offers of gangsters from the tables, each paid in marks or gems by its rarity. The list renews
/// for free once an hour, or at once for gems; a hire needs a free slot and joins the roster.
class BottomGsterHireLayer : public MainBottomLayer {
public:
    /// The most offers a list holds.
    static constexpr int offerCount = 6;
    /// The tutorial bit of the free first hire.
    static constexpr int freeHireTutorial = 2;
    /// The price row of the early renewal.
    static constexpr int renewalPriceKey = 2;
    static constexpr int renewalSeconds = 3600;

    /// One offer row.
    class Container {
    public:
        Container(BottomGsterHireLayer* owner, engine::Widget* widget);
        /// Shows an offer of the tables.
        void dataSet(const stGangster* row);
        void touchListIcon();
        void touchHireButton();

        BottomGsterHireLayer* owner = nullptr;
        engine::Widget* widget = nullptr;
        const stGangster* gangster = nullptr;
        bool payWithGems = false;
        /// The first hire of a new player, paid by the house.
        bool freeHire = false;
        engine::Button* iconButton = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* gsterName = nullptr;
        engine::Text* ownCount = nullptr;
        std::array<engine::Text*, 3> statValues{};
        engine::Button* hireButton = nullptr;
        engine::Text* hireValue = nullptr;
        engine::ImageView* hireIcon = nullptr;
        std::array<engine::Node*, 9> stars{};
    };

    static BottomGsterHireLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomGsterHireLayer> create();
    /// Whether this run of the game has asked about a paid renewal yet.
    static bool renewalAsked;

    BottomGsterHireLayer();
    ~BottomGsterHireLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    void dataSet();
    /// Renews the offers now, for `gemPrice` gems unless it is 0.
    void reflashRandomHireList(int gemPrice);
    void hire(Container* row);
    void touchReflashButton();
    void touchCloseButton();
    int getRemainSeconds() const { return remainSeconds; }

private:
    void showOffers(const std::vector<const stGangster*>& offers);
    void writeRemain();
    void offerShop();
    void payRenewal();
    float rowStep() const;

    Container* firstRow = nullptr;
    engine::Text* timeRemain = nullptr;
    engine::Button* reflashButton = nullptr;
    engine::Button* closeButton = nullptr;
    int remainSeconds = 0;
    float rowHeight = 0;
    engine::Vec2 firstRowPosition;
    StarRow starRow;
    ListSlider listSlider;
};
