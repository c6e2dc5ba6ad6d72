#pragma once

#include "app/BaseLayer.h"
#include "app/kit/FightOverlay.h"

#include <array>

namespace engine {
class ImageView;
class Text;
} // namespace engine

struct stGangsterData;
struct stWarRegion;
struct stWarWave;

/// The overlay over the street while the player attacks a war region: the player's name and fighters standing, up to
/// three defenders with theirs, the region's picture, the last three fallen defenders and the give-up button. While
/// the fight runs it tells the server the player's losses; at the end the map reports the result, unless the channel
/// was lost.
class GuildWarInGameLayer : public BaseLayer {
public:
    static constexpr std::string_view layoutFile = "GuildWarInGameLayer.csb";
    static constexpr int defenderPanels = 3;

    static GuildWarInGameLayer* layer;
    static engine::Ref<GuildWarInGameLayer> create(const stWarRegion* region);

    explicit GuildWarInGameLayer(const stWarRegion* region);
    ~GuildWarInGameLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Names and counts of both sides, then the battle fades into the fight.
    void dataSet();
    /// The fight stands against the first defender.
    void readyWar(const stWarWave* defender);
    /// A later defender has come on.
    void nextWave(int index, const stWarWave* defender);
    void setDeathGangsterInfo(const stGangsterData* record);
    /// The battle's end handler: 1 won, anything else lost.
    void endWar(int result);
    /// The give-up question, once at a time; yes ends the fight as lost.
    void exitGameQuestion();
    /// The channel is lost for good: the fight ends with nothing sent.
    void setDisconnected();
    void touchCloseButton();

    const fightOverlay::FallenSlots& getFallen() const { return fallen; }
    const fightOverlay::SideCount& getCount(int panel) const { return counts[static_cast<std::size_t>(panel)]; }
    bool isDisconnected() const { return fight.isDisconnected(); }
    int getDefenderIndex() const { return defenderIndex; }

private:
    void tick(float dt);

    const stWarRegion* region = nullptr;
    const stWarWave* defender = nullptr;
    int defenderIndex = 0;
    /// The attacker's count, then one for each defender.
    std::array<fightOverlay::SideCount, defenderPanels + 1> counts;
    std::array<engine::Node*, defenderPanels + 1> panels{};
    std::array<engine::Text*, defenderPanels + 1> names{};
    engine::Node* attackerCountImage = nullptr;
    fightOverlay::FallenSlots fallen;
    fightOverlay::ChannelFight fight;
    engine::Node* vs = nullptr;
    engine::ImageView* regionImage = nullptr;
    float standingY = 0;
};
