#pragma once

#include "app/BaseLayer.h"
#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ListView;
class ScrollView;
} // namespace engine

/// One player's place and score on one day of the event.
struct stEventInfoR {
    int type = 0;
    /// The event's day, from 1.
    int eventNo = 0;
    int uid = 0;
    std::string name;
    std::string title;
    int rank = 0;
    std::string rankStr;
    int rankValue = 0;
};
using stEventInfoRR = stEventInfoR;
using stEventInfoRRR = stEventInfoR;

/// One player's summed score and its place on the board.
struct stEventTotalInfoR {
    int uid = 0;
    std::string name;
    int sum = 0;
    int rank = 0;
};
using stEventTotalInfoRR = stEventTotalInfoR;
using stEventTotalInfoRRR = stEventTotalInfoR;

/// Sorts the totals by their sums, highest first, gives equal sums one place (1, 2, 2, 4) and keeps as many as
/// `board` lines hold.
void rankTotals(std::vector<stEventTotalInfoR>& totals, std::size_t board);

/// The colour of line `line` (from 1) of the twenty-line board: yellow turning pink.
engine::Color twentyBoardColour(int line);
/// The colours of `slots` texts of the rows board for `totals` totals: yellow through green-blue and back to pink.
std::vector<engine::Color> rowsBoardColours(int totals, int slots);

/// The ranking of an event: the board of the summed scores above, and every player's place of each day below.
class EventRankPopup : public BaseLayer {
public:
    enum class Board { ten, twenty, rows };

    bool init() override;
    void onKeyReleased(engine::Key key) override;
    void dataSet();
    void dataListSet();
    void touchCloseButton();
    void applyReply(bool ok, const engine::ValueMap& reply);

    const std::vector<stEventInfoR>& dayRows() const { return days; }
    const std::vector<stEventTotalInfoR>& totalRows() const { return totals; }
    /// The shown texts of the board, in place order.
    std::vector<std::string> boardLines() const;

    /// A day row.
    struct Container {
        engine::Node* widget = nullptr;
        engine::Text* leagueName = nullptr;
        engine::Text* nickName = nullptr;
        engine::Text* leagueValue = nullptr;
        void dataSet(const stEventInfoR& row);
    };
    /// A row of three totals, the rows board's.
    struct RankContainer {
        engine::Node* widget = nullptr;
        std::array<engine::Text*, 3> texts{};
    };

protected:
    EventRankPopup(std::string_view layout, Board board);

private:
    virtual bool isLive() const = 0;
    /// The rows board: enough rows for `count` totals, their colours, and the count in the title.
    void setRankMaxContainer(int count);
    std::size_t boardSize() const;

    Board board;
    std::vector<stEventInfoR> days;
    std::vector<stEventTotalInfoR> totals;
    engine::Node* popup = nullptr;
    engine::Node* topMenu = nullptr;
    engine::Text* noData = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::ListView* rankListView = nullptr;
    std::vector<engine::Text*> lines;
    std::vector<std::unique_ptr<RankContainer>> rankRows;
    std::vector<std::unique_ptr<Container>> rows;
    engine::Vec2 templatePosition;
    float templateHeight = 0;
    ListSlider listSlider;
};

class FullEventChusukRankPopup : public EventRankPopup {
public:
    static FullEventChusukRankPopup* layer;
    static engine::Ref<FullEventChusukRankPopup> create();
    FullEventChusukRankPopup();
    ~FullEventChusukRankPopup() override;

private:
    bool isLive() const override { return layer == this; }
};

class FullEvent20RankPopup : public EventRankPopup {
public:
    static FullEvent20RankPopup* layer;
    static engine::Ref<FullEvent20RankPopup> create();
    FullEvent20RankPopup();
    ~FullEvent20RankPopup() override;

private:
    bool isLive() const override { return layer == this; }
};

class FullEventOtherRankPopup : public EventRankPopup {
public:
    static FullEventOtherRankPopup* layer;
    static engine::Ref<FullEventOtherRankPopup> create();
    FullEventOtherRankPopup();
    ~FullEventOtherRankPopup() override;

private:
    bool isLive() const override { return layer == this; }
};
