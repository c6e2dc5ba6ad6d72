#pragma once

#include "app/BaseLayer.h"
#include "app/FullSelectPopup.h"

#include <array>
#include <vector>

namespace engine {
class Button;
class ImageView;
} // namespace engine

/// What a gift grants once the server has confirmed it: each chosen gangster and tool with a free slot of its own.
/// The choice goes with the request, so that a reply that finds the popup closed still grants what it confirmed.
struct GiftChoice {
    std::vector<const stGangster*> gangsters;
    std::vector<const stTool*> tools;
    /// The holiday gift's gangsters come as bosses.
    bool bosses = false;
};
void grantGift(const GiftChoice& choice);

/// One slot of a gift popup: the picture of the gangster or tool it holds.
struct GiftSlot {
    enum State { free = 0, gangster = 1, tool = 2 };
    engine::Node* widget = nullptr;
    engine::Button* iconButton = nullptr;
    engine::ImageView* icon = nullptr;
    engine::Node* iconEdge = nullptr;
    const stGangster* shownGangster = nullptr;
    const stTool* shownTool = nullptr;
    int state = free;

    void bind(engine::Node* slot);
    void show(const stGangster* row);
    void show(const stTool* row);
    void clear();
};

/// The holiday gift: exactly five gangsters, who come as bosses, and exactly five tools.
class FullEventChusukGiftPopup : public BaseLayer, public SelectDelegate {
public:
    static constexpr int picksOfEach = 5;
    static FullEventChusukGiftPopup* layer;
    static engine::Ref<FullEventChusukGiftPopup> create();
    FullEventChusukGiftPopup();
    ~FullEventChusukGiftPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;
    void seleceEnd() override;

    void touchCloseButton();
    void touchGsterSelectButton();
    void touchToolSelectvButton();
    void touchRecvButton();

    const std::vector<const stGangster*>& pickedGangsters() const { return gangsters; }
    const std::vector<const stTool*>& pickedTools() const { return tools; }

private:
    void openPicker(int kind);
    void popupModal(const std::string& text, std::function<void(int)> then = {});

    engine::Node* popup = nullptr;
    std::vector<const stGangster*> gangsters;
    std::vector<const stTool*> tools;
    std::array<GiftSlot, picksOfEach> gangsterSlots;
    std::array<GiftSlot, picksOfEach> toolSlots;
};

/// The first-stage gift: any mix of early gangsters and tools filling ten slots, with the skulls and gems beside.
class FullEventOneStGiftPopup : public BaseLayer, public SelectDelegate {
public:
    static constexpr int slotCount = 10;
    static constexpr std::int64_t gemGift = 100000;
    static FullEventOneStGiftPopup* layer;
    static engine::Ref<FullEventOneStGiftPopup> create();
    FullEventOneStGiftPopup();
    ~FullEventOneStGiftPopup() override;
    bool init() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void seleceEnd() override;

    void touchCloseButton();
    void touchGsterSelectButton();
    void touchToolSelectvButton();
    void touchResetButton();
    void touchRecvButton();

    int freeSlots() const;
    const std::vector<const stGangster*>& pickedGangsters() const { return gangsters; }
    const std::vector<const stTool*>& pickedTools() const { return tools; }

private:
    void openPicker(int kind);
    void popupModal(const std::string& title, const std::string& text, std::function<void(int)> then = {});

    engine::Node* popup = nullptr;
    engine::Button* recvButton = nullptr;
    std::vector<const stGangster*> gangsters;
    std::vector<const stTool*> tools;
    std::array<GiftSlot, slotCount> slots;
};

/// The notice after the holiday gift.
class FullEventXMasEndPopup : public BaseLayer {
public:
    static FullEventXMasEndPopup* layer;
    static engine::Ref<FullEventXMasEndPopup> create();
    FullEventXMasEndPopup();
    ~FullEventXMasEndPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;
    void touchCloseButton();
};
