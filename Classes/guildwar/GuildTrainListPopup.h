#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "net/wire/Json.h"

#include <array>
#include <functional>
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

/// What tells the guild training lists and the guild war's standings apart: the request, the layout, and whether
/// the list has the top and own tabs and pages through the top. The war's lists have a players' and a guilds' tab
/// and a button for each league instead.
struct TrainListDescriptor {
    enum Kind { guildRank, userRank, memberRank, legend, myLegend, warRank, warLegend, arenaRank };
    Kind kind;
    int request;
    std::string_view layout;
    bool tabs;
    bool paging;

    bool war() const { return kind == warRank || kind == warLegend; }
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
/// The war's season ranking of players (7708) or, on its guilds' tab, of guilds (7709).
inline const TrainListDescriptor warRank{TrainListDescriptor::warRank, 7708, "GuildWarRankPopup.csb", false, false};
inline const TrainListDescriptor warLegend{TrainListDescriptor::warLegend, 7707, "GuildWarLegendPopup.csb", false,
                                           false};
/// The war arena's players by rank (7711), a twin of the training ranking of players.
inline const TrainListDescriptor arenaRank{TrainListDescriptor::arenaRank, 7711, "GuildWarSRankPopup.csb", true, true};
/// The request of the war ranking's guilds' tab.
inline constexpr int warGuildRankRequest = 7709;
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

/// The rows of a list's reply; with `guildIds` each names its guild in "_id", and one without its id or name is
/// dropped.
std::vector<stTrainListRow> trainListRows(const Json& reply, bool guildIds);
/// Whether a row is the player's own: the player's guild's in a list of guilds, else the player's.
bool isOwnListRow(bool byGuild, const stTrainListRow& row);

/// The guild training's rankings and legends over its entry: the guilds and the players of the league from the top
/// (the players a page at a time) or around the player, the player's guild mates, the champions of past seasons and
/// the player's own seasons. The guild war's ranking and legends over its lobby and its map, of players or guilds
/// and of any league, with the player's own line over the ranking. One class serves them all, each told by its
/// descriptor; the player's own row stands out.
class GuildTrainListPopup : public MainBottomLayer {
public:
    /// One row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const TrainListDescriptor& list, const stTrainListRow& shown);
        /// A row of the war's lists, of guilds or of players.
        void dataSetWar(const TrainListDescriptor& list, const stTrainListRow& shown, bool guilds);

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
        /// Where the player's and the guild's names stand in the layout; a guilds' row gives the player's place to
        /// the guild.
        float nameX = 0;
        float gnameX = 0;
    };
    /// The looks of a chosen and an idle tab, and the tint of the player's own row.
    static constexpr std::string_view activeTab = "button_bottom_active.png";
    static constexpr std::string_view idleTab = "button_bottom_inactive.png";
    static constexpr engine::Color ownRow{255, 255, 0, 255};
    static constexpr engine::Color otherRow{255, 255, 255, 255};
    /// The war lists' tabs: players and guilds.
    enum WarMode { players = 0, guilds = 1 };
    static constexpr int warLeagues = 3;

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
    /// The war's lists: asks for the shown tab and league; `done` runs after a good answer.
    void httpPostWar(std::function<void()> done);
    void touchIndivButton();
    void touchGuildButton();
    void touchLeagueButton(int league);

    const TrainListDescriptor& getList() const { return list; }
    const std::vector<stTrainListRow>& getRows() const { return rows; }
    int getPage() const { return page; }
    bool showsTop() const { return topShown; }
    int getMode() const { return mode; }
    int getLeague() const { return league; }

private:
    void dataSet();
    void showPaging();
    bool initWar();
    void onWarReply(int asked, const Json& reply);
    void showLeagueButtons();
    bool isOwnRow(const stTrainListRow& row) const;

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
    /// The war lists' tab and league, which change at a tap, before the answer.
    int mode = players;
    int league = 2;
    engine::Button* menuPlayers = nullptr;
    engine::Button* menuGuilds = nullptr;
    std::array<engine::Button*, warLeagues> leagueButtons{};
    engine::Node* infoPanel = nullptr;
    engine::Text* myName = nullptr;
    engine::Text* myRank = nullptr;
    engine::Text* myValue = nullptr;
};
