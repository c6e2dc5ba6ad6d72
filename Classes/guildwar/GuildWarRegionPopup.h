#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Text;
class Widget;
} // namespace engine

struct stWarRegion;

/// What tells the two region lists apart: the war map's, whose cells move the player to another region and which
/// leaves out the region the player stands in, and the lobby's conquest list, which shows every region and moves
/// nobody.
struct RegionListDescriptor {
    std::string_view layout;
    bool moves;
};

namespace regionLists {
inline const RegionListDescriptor move{"GuildWarRegionPopup.csb", true};
inline const RegionListDescriptor conquest{"GuildWarConqurePopup.csb", false};
} // namespace regionLists

/// The regions of the league's war map, three to a line, each with its holding guild, up to three of its holders
/// with their flags and its vital; the arena lists the league's best three. On the war map a cell moves the player
/// there over the war channel.
class GuildWarRegionPopup : public MainBottomLayer {
public:
    static constexpr int holdersRequest = 7705;
    static constexpr int columns = 3;
    static constexpr int holderRows = 3;

    /// One region's cell.
    class Container {
    public:
        void setWidget(engine::Widget* widget);
        /// The first fill, before the holders are known: the name and a "-" for each holder place.
        void dataSet(const stWarRegion* region);
        /// Fills the holding guild, the holders and the vital.
        void dataSet();
        void touchSelectButton();

        engine::Widget* widget = nullptr;
        const stWarRegion* region = nullptr;
        int vital = 0;
        int guid = 0;
        std::string gname;
        std::vector<stConqureInfo> holders;
    };

    /// Moves the player from one region of the league to another on the war channel (from the arena, the player
    /// enters the war again). Set by the war map, which tells `moveAnswered` how the war answered.
    static std::function<void(int from, int to, int league)> moveRegion;
    /// Takes the player from a region into the arena. Set by the arena.
    static std::function<void(int from, int league)> enterArena;
    /// The war's answer to the last move: a refusal puts the player's war region back to the one the move left,
    /// whose screen is still shown.
    static void moveAnswered(bool accepted);

    static GuildWarRegionPopup* layer;
    static engine::Ref<GuildWarRegionPopup> create(const RegionListDescriptor& list);
    explicit GuildWarRegionPopup(const RegionListDescriptor& list);
    ~GuildWarRegionPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void resizeSlider() override;

    /// Makes and places the cells, every region but the one the player stands in on the war map.
    void dataSetRegion();
    /// Asks for the holders (7705); `done` runs after the answer, whatever it was.
    void httpConqureList(std::function<void()> done);
    void dataSet();
    void touchCloseButton();

    const RegionListDescriptor& getList() const { return list; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    Container* rowOf(int region) const;

private:
    void onHoldersReply(const engine::ValueMap& reply);

    const RegionListDescriptor& list;
    std::vector<std::unique_ptr<Container>> rows;
    std::map<int, Container*> byRegion;
    int league = 0;
    ListSlider listSlider;
    /// The region the last move left.
    static int regionLeft;
};
