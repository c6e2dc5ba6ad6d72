#pragma once

#include "app/MainBottomLayer.h"
#include "core/plain/AValue.h"

#include <array>
#include <map>

namespace engine {
class Button;
class Text;
} // namespace engine

struct stGangsterData;
struct stPassive;

/// Offers a new passive for a grand gangster: one reroll for gems, applied at once, or ten for skulls on the server,
/// of which the player keeps one.
class BottomGsterInfoPassivePopup : public MainBottomLayer {
public:
    static constexpr int tenfoldRequest = 60;
    static constexpr int resultsZ = 20000;
    static constexpr int indicatorZ = 10000;

    static BottomGsterInfoPassivePopup* layer;
    static engine::Ref<BottomGsterInfoPassivePopup> create();

    BottomGsterInfoPassivePopup();
    ~BottomGsterInfoPassivePopup() override;
    bool init() override;
    void dataSet() {}

    void touchCloseButton();
    void touchResetButton();
    void touchReset10Button();

    /// The gangster to reroll; its opener sets it right after creation.
    stGangsterData* gangster = nullptr;

private:
    engine::Node* popup = nullptr;
};

/// The ten passives of a tenfold reroll, sorted by passive and value; the player keeps one or none.
class BottomGsterInfoPassiveRetPopup : public MainBottomLayer {
public:
    static constexpr int resultCount = 10;

    /// One result: a passive row and its rolled value.
    struct Result {
        const stPassive* passive = nullptr;
        AValue<int> value;
    };

    static BottomGsterInfoPassiveRetPopup* layer;
    static engine::Ref<BottomGsterInfoPassiveRetPopup> create();

    BottomGsterInfoPassiveRetPopup();
    ~BottomGsterInfoPassiveRetPopup() override;
    bool init() override;
    /// Rolls and shows the ten results.
    void dataSet();

    void touchCloseButton();
    void touchSelectButton(int row);

    /// The colour of a result by its passive id.
    static engine::Color resultColor(int passiveId);

private:
    engine::Node* popup = nullptr;
    std::array<engine::Text*, resultCount> labels{};
    std::array<engine::Button*, resultCount> selectButtons{};
    std::map<std::int64_t, Result> results;
    std::array<const Result*, resultCount> shown{};
};
