#pragma once

#include "app/kit/ListSlider.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueListLayer.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// A league's fight history: the fights the player started and those in which others attacked the player's stored
/// team, newest first. A defence of the last day not yet answered offers revenge for one of the league's hearts.
/// One class serves the PvP, elite and group leagues, each told by its descriptor.
class BottomPvPHistoryLayer : public LeagueListLayer {
public:
    /// A defence can be answered for this many minutes.
    static constexpr int revengeMinutes = 1440;

    /// One fight's row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stPvPHistory& fight);
        void touchRevengeButton();

        engine::Widget* widget = nullptr;
        engine::Text* day = nullptr;
        engine::Text* name = nullptr;
        engine::Text* ret = nullptr;
        engine::Text* camp = nullptr;
        engine::Button* revengeButton = nullptr;
        engine::ImageView* flag = nullptr;
        stPvPHistory fight;
    };

    static BottomPvPHistoryLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomPvPHistoryLayer> create(const LeagueDescriptor& league);
    /// Whether a row offers revenge.
    static bool offersRevenge(const stPvPHistory& fight);

    explicit BottomPvPHistoryLayer(const LeagueDescriptor& league);
    ~BottomPvPHistoryLayer() override;
    bool init() override;

    void dataSet();
    /// Spends one of the lobby's hearts and fights the row's attacker, or offers the refill.
    void revenge(const stPvPHistory& fight);
    const LeagueDescriptor& getLeague() const { return league; }

private:
    const LeagueDescriptor& league;
};
