#pragma once

#include "app/BaseLayer.h"
#include "engine/files/Value.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ListView;
} // namespace engine

/// The info popup of the running event: its state, the time left, the player's place and the reward of each place.
/// One design at three depths: the plain form, a second with a percentage line and twice the places, and a third
/// whose reward rows and free lines come from the reply.
class EventInfoPopup : public BaseLayer {
public:
    enum class Depth { plain, second, other };
    /// The event's state as the reply names it.
    enum State { ready = 0, running = 1, finished = 2 };

    bool init() override;
    void onKeyReleased(engine::Key key) override;
    /// Asks the server for the event's state.
    void dataSet();
    void touchCloseButton();
    void touchViewButton();
    /// Applies a reply; `ok` false leaves every text hidden but what the popup showed from the start.
    void applyReply(bool ok, const engine::ValueMap& reply);
    /// The player's place as the popup shows it.
    const std::string& standingText() const { return standing->getString(); }

protected:
    EventInfoPopup(std::string_view layout, Depth depth);

    /// The values texts of the fixed forms, two to a row, in place order.
    std::vector<engine::Text*> valueTexts;
    Depth depth;

private:
    virtual void openRanking() = 0;
    virtual int request() const;
    virtual void clearLayer() = 0;
    virtual bool isLive() const = 0;
    void showRewards(const engine::ValueVector& values, const std::string& rewardName, int rewardType);
    void showFreeLines(const engine::ValueMap& reply);
    void showState(int state, int minutes);

    engine::Node* popup = nullptr;
    engine::ListView* listView = nullptr;
    engine::Node* lights[2]{};
    engine::Text* remain = nullptr;
    engine::Text* ing = nullptr;
    engine::Text* standing = nullptr;
    engine::Text* rewardKind = nullptr;
    engine::Text* vitalLabel = nullptr;
    std::string remainFormat;
    std::string standingFormat;
    std::string vitalFormat;
    std::string label7Format;
};

/// The holiday event's info.
class FullEventChusukPopup : public EventInfoPopup {
public:
    static FullEventChusukPopup* layer;
    static engine::Ref<FullEventChusukPopup> create();
    FullEventChusukPopup();
    ~FullEventChusukPopup() override;

private:
    void openRanking() override;
    void clearLayer() override { layer = nullptr; }
    bool isLive() const override { return layer == this; }
};

/// The second event's info, with its percentage line and twenty places.
class FullEvent2ndInfoPopup : public EventInfoPopup {
public:
    static FullEvent2ndInfoPopup* layer;
    static engine::Ref<FullEvent2ndInfoPopup> create();
    FullEvent2ndInfoPopup();
    ~FullEvent2ndInfoPopup() override;

private:
    void openRanking() override;
    void clearLayer() override { layer = nullptr; }
    bool isLive() const override { return layer == this; }
};

/// The fourth kind's info: its reward rows, five places a row, and its free lines come from the reply.
class FullEventOtherInfoPopup : public EventInfoPopup {
public:
    static constexpr int placesPerRow = 5;

    /// One reward row: the row itself is the first of its five texts, each a child of the one before.
    struct RankContainer {
        engine::Node* widget = nullptr;
        std::array<engine::Text*, placesPerRow> texts{};
    };

    static FullEventOtherInfoPopup* layer;
    static engine::Ref<FullEventOtherInfoPopup> create();
    FullEventOtherInfoPopup();
    ~FullEventOtherInfoPopup() override;
    bool init() override;

    /// Makes the list hold enough rows for `count` places.
    void setRankMaxContainer(int count);
    /// Writes place `index` + 1 and its value.
    void setRankValueContainer(int index, int value);
    const std::vector<std::unique_ptr<RankContainer>>& rankRows() const { return rows; }

private:
    void openRanking() override;
    int request() const override;
    void clearLayer() override { layer = nullptr; }
    bool isLive() const override { return layer == this; }

    engine::ListView* rankListView = nullptr;
    std::vector<std::unique_ptr<RankContainer>> rows;
};
