#pragma once

#include "app/kit/ListSlider.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueListLayer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// A league's rankings: the league's own (wins and losses, or the defence's kills), and the game-wide marks and best
/// rounds, each from the top or around the player, whose own row stands out in yellow. One class serves the PvP,
/// elite and group leagues and the defence.
class BottomPvPRankLayer : public LeagueListLayer {
public:
    enum Tab { leagueTab, markTab, roundTab, topTab, aroundTab };

    /// One ranking row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stPvPRank& row);
        void dataSet(const stRankRound& row);
        void dataSet(const stRankMark& row);
        void dataSet(const stDefRank& row);

        engine::Widget* widget = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* name = nullptr;
        engine::Text* value = nullptr;
        engine::ImageView* flag = nullptr;
        std::string valueFormat;

    private:
        void show(int uid, int rankValue, const std::string& shownName, const std::string& shownValue,
                  const std::string& country);
    };

    static BottomPvPRankLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomPvPRankLayer> create(const LeagueDescriptor& league);

    explicit BottomPvPRankLayer(const LeagueDescriptor& league);
    ~BottomPvPRankLayer() override;
    bool init() override;
    void onExit() override;

    /// Shows list `index` (1 the top, 0 around the player) of the league's ranking, the marks or the rounds.
    void dataSetRank(int index);
    void dataSetRound(int index);
    void dataSetMark(int index);
    void touchTopMenuButton(int index);
    void touchTopSubMenuButton(int index);

    const LeagueDescriptor& getLeague() const { return league; }
    int selectedMain() const { return mainTab; }
    int selectedSub() const { return subTab; }

private:
    void dataSet(int count);
    template <class Row>
    void showList(int index, const std::vector<Row>& rows, int minutes, bool leagueList);
    /// Scrolls to the own row of list 0, and sets the time line.
    void finish(int index, int ownRow, int count, int minutes, bool leagueList);
    void askList(int index);

    const LeagueDescriptor& league;
    std::array<engine::Button*, 5> menus{};
    engine::Text* rankTime = nullptr;
    std::string timeFormat;
    int mainTab = leagueTab;
    int subTab = topTab;
};
