#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "net/wire/Json.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// What tells the guild training lists apart: the request, the layout, and whether the list has the top and own
/// tabs and pages through the top.
struct TrainListDescriptor {
    enum Kind { guildRank, userRank, memberRank, legend, myLegend };
    Kind kind;
    int request;
    std::string_view layout;
    bool tabs;
    bool paging;
};

namespace trainLists {
inline const TrainListDescriptor guildRank{TrainListDescriptor::guildRank, 7304, "GuildTrainGuildRankPopup.csb", true,
                                           false};
inline const TrainListDescriptor userRank{TrainListDescriptor::userRank, 7305, "GuildTrainUserRankPopup.csb", true,
                                          true};
inline const TrainListDescriptor memberRank{TrainListDescriptor::memberRank, 7310, "GuildTrainMemberRankPopup.csb",
                                            false, false};
inline const TrainListDescriptor legend{TrainListDescriptor::legend, 7303, "GuildTrainLegendPopup.csb", false, false};
inline const TrainListDescriptor myLegend{TrainListDescriptor::myLegend, 7309, "GuildTrainMyLegendPopup.csb", false,
                                          false};
} // namespace trainLists

/// One row of a training list; each list reads the members its reply carries, and the rest stay 0 or empty.
struct stTrainListRow {
    int rank = 0;
    int guid = 0;
    std::string gname;
    int uid = 0;
    std::string name;
    std::int64_t value = 0;
    int win = 0;
    int lose = 0;
    int grade = 0;
    int leaqueNo = 0;
    std::string country;
    std::string countryG;
};

/// The guild training's rankings and legends over its entry: the guilds and the players of the league from the top
/// (the players a page at a time) or around the player, the player's guild mates, the champions of past seasons and
/// the player's own seasons. One class serves the five, each told by its descriptor; the player's own row stands out.
class GuildTrainListPopup : public MainBottomLayer {
public:
    /// One row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const TrainListDescriptor& list, const stTrainListRow& shown);

        engine::Widget* widget = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* name = nullptr;
        engine::Text* gname = nullptr;
        engine::Text* value = nullptr;
        engine::Text* win = nullptr;
        engine::Text* grade = nullptr;
        engine::Text* leagueName = nullptr;
        engine::Text* rankValue = nullptr;
        engine::Text* leagueValue = nullptr;
        engine::ImageView* flag = nullptr;
        engine::ImageView* flagG = nullptr;
        std::string leagueFormat;
    };

    static GuildTrainListPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<GuildTrainListPopup> create(const TrainListDescriptor& list);

    explicit GuildTrainListPopup(const TrainListDescriptor& list);
    ~GuildTrainListPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void resizeScrollView() override;
    void resizeSlider() override;

    /// Asks for the list: the top (`top` 1, at the page number) or the rows around the player.
    void httpPostRank(int top, int page);
    void touchCloseButton();
    void touchTopButton();
    void touchMyButton();
    void touchLeftButton();
    void touchRightButton();

    const TrainListDescriptor& getList() const { return list; }
    const std::vector<stTrainListRow>& getRows() const { return rows; }
    int getPage() const { return page; }
    bool showsTop() const { return topShown; }

private:
    void dataSet();
    void showPaging();

    const TrainListDescriptor& list;
    std::vector<stTrainListRow> rows;
    ListSlider listSlider;
    engine::Node* noData = nullptr;
    engine::Text* rankTime = nullptr;
    engine::Button* menuTop = nullptr;
    engine::Button* menuMine = nullptr;
    engine::Button* leftButton = nullptr;
    engine::Button* rightButton = nullptr;
    std::string timeFormat;
    bool topShown = true;
    /// The page shown; a step to another page keeps it until that page's rows are in.
    int page = 0;
};
