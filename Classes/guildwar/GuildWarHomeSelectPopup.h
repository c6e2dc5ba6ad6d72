#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
class Widget;
} // namespace engine

struct stWarRegion;

/// Where the guild takes part in the war from: every region of the war with its holder places and the fame it pays,
/// two to a line. The first home is free and each later one costs skulls; the server decides and answers with the
/// skulls left.
class GuildWarHomeSelectPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildWarHomeSelectPopup.csb";
    static constexpr int homeRequest = 7700;
    /// What a home after the first costs, as the question shows it; the server holds the price.
    static constexpr std::string_view laterHomeSkulls = "1000";
    static constexpr int columns = 2;

    /// One region's cell.
    class Container {
    public:
        void setWidget(engine::Widget* widget);
        void dataSet(const stWarRegion* region);
        void touchSelectButton();

        engine::Widget* widget = nullptr;
        const stWarRegion* region = nullptr;
    };

    static GuildWarHomeSelectPopup* layer;
    static engine::Ref<GuildWarHomeSelectPopup> create();
    GuildWarHomeSelectPopup();
    ~GuildWarHomeSelectPopup() override;
    bool init() override;
    void onExit() override;
    void resizeSlider() override;

    /// Lays out and fills one cell for each region.
    void dataSet();
    /// Asks the server to make `region` the guild's home.
    void httpHomeSelect(const stWarRegion* region);
    void touchCloseButton();

    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    int getCurrentHome() const { return currentHome; }

private:
    void onHomeReply(const stWarRegion* region, bool ok, const engine::ValueMap& reply);

    std::vector<std::unique_ptr<Container>> rows;
    int currentHome = 0;
    int league = 0;
    std::string ownMaxFormat;
    std::string arenaHolders;
    std::string fameHourText;
    std::string fameDayText;
    ListSlider listSlider;
};
