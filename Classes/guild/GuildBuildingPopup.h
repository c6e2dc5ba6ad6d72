#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

struct GuildSummary;
struct stGuildBuilding;

/// What a building row offers: its level, what it does now and next, and whether the player may raise it.
struct BuildingOffer {
    int level = 0;
    /// The effect now (0 before the first level) and at the next level; the next is unused at the top.
    int value = 0;
    int nextValue = 0;
    /// The stock the next level takes; 0 at the top.
    std::int64_t price = 0;
    bool atTop = false;
    bool locked = false;
    bool raisable = false;

    /// The offer of `building` to the player of `guild`. Only the master raises buildings, with more stock than the
    /// price; no building but the headquarters may reach the headquarters' level.
    static BuildingOffer of(const stGuildBuilding& building, const GuildSummary& guild);
};

/// The guild's seven buildings with their levels, effects and prices; the master raises them with the guild's stock,
/// which lifts the member limit and the bonuses the whole guild has.
class GuildBuildingPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildBuildingPopup.csb";
    static constexpr int levelUpRequest = 7201;
    /// The table's costs are in units of this much stock.
    static constexpr std::int64_t stockUnit = 10000;

    /// One row and the building it shows.
    class Container {
    public:
        void setWidget(GuildBuildingPopup* owner, engine::Node* widget);
        void dataSet(const stGuildBuilding* building);
        void dataReset();
        void touchLevelupButton();

        engine::Node* widget = nullptr;
        engine::Button* levelupButton = nullptr;
        const stGuildBuilding* building = nullptr;

    private:
        GuildBuildingPopup* owner = nullptr;
        engine::Node* lock = nullptr;
        engine::Text* level = nullptr;
        engine::Text* levelDesc = nullptr;
        engine::Text* nextLevel = nullptr;
        engine::Text* levelupValue = nullptr;
    };

    static GuildBuildingPopup* layer;
    static engine::Ref<GuildBuildingPopup> create();
    GuildBuildingPopup();
    ~GuildBuildingPopup() override;
    bool init() override;
    void resizeSlider() override {}

    /// One row a building of the table.
    void dataSet();
    /// Every row again from the guild state.
    void dataReset();
    /// Takes a level-up's reply into the guild state: the stock, the member limit and the seven levels.
    static void applyLevelUp(const engine::ValueMap& reply);

    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }

private:
    engine::Size buttonSize;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
};
