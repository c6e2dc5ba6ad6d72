#pragma once

#include "app/kit/HeartLobby.h"
#include "app/kit/RivalRow.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueRecords.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// A league's lobby: the player's card with power, rank and record, the league's five hearts with their refill
/// countdown, and the opponents, each with a fight button that spends a heart. One class serves the PvP, elite and
/// group leagues, each told by its descriptor.
class BottomPvPMainLayer : public HeartLobby {
public:
    static constexpr float pressedZoom = -0.1f;

    /// One opponent's row; its fight button spends a heart of the league.
    class Container : public RivalRow {
    public:
        void dataSet(const stPvPPlayer& shown);
        void touchFightButton() override;

        stPvPPlayer player;
    };

    /// The open lobby of any league.
    static BottomPvPMainLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    /// The open lobby when it is `league`'s.
    static BottomPvPMainLayer* of(const LeagueDescriptor& league);
    static engine::Ref<BottomPvPMainLayer> create(const LeagueDescriptor& league);

    explicit BottomPvPMainLayer(const LeagueDescriptor& league);
    ~BottomPvPMainLayer() override;
    bool init() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override;

    void dataSetMain();
    /// Lays out the opponents of the shared list.
    void dataSet();
    /// Redraws the rank and record, and the league's card on the tab.
    void dataReset();
    /// A new season began: no new opponents until the standing is in.
    void disableRefresh();

    void touchCloseButton() override;
    void touchHistoryButton();
    void touchReflashButton();
    /// Spends a heart and asks for the opponent's team (`rev` 1 answers a lost defence), or offers the refill in
    /// `asker` (the lobby itself unless given); false when it offered the refill.
    bool fight(const stPvPPlayer& opponent, int rev = 0, MainBottomLayer* asker = nullptr);

    const LeagueDescriptor& getLeague() const { return league; }
    /// The opponent being fought.
    const stPvPPlayer& getSelected() const { return selected; }

private:
    void showRankAndRecord();

    const LeagueDescriptor& league;
    stPvPPlayer selected;
    engine::Button* reflashButton = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Text* leagueLabel = nullptr;
    engine::Text* leagueValue = nullptr;
    engine::Text* powerLabel = nullptr;
    engine::Text* powerValue = nullptr;
};
