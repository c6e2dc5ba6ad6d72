#pragma once

#include "economy/BottomGsterAllocLayer.h"

#include <functional>

struct stGangsterData;

/// Chooses the profile's main gangster among the free gangsters, on the grid the assignment pickers use, sorted as
/// the roster is. A tap chooses and closes.
class TopMainGsterPopup : public BottomGsterAllocLayer {
public:
    /// Cells within this many of the one in view hold widgets.
    static constexpr int cellsAround = 39;

    static TopMainGsterPopup* layer;
    /// `onChosen` makes the gangster the main one; `ownerScroll`, the profile's list, hides while the chooser is open.
    static engine::Ref<TopMainGsterPopup> create(std::function<void(stGangsterData*)> onChosen,
                                                 engine::Node* ownerScroll);

    TopMainGsterPopup();
    ~TopMainGsterPopup() override;
    bool init() override;

protected:
    bool slotHasGangster() const override { return false; }
    void choose(stGangsterData* gangster) override;
    /// The chooser frees nobody: its free button stays hidden.
    void freeSlot() override {}
    engine::Node* ownerScrollNode() const override { return ownerScroll; }

private:
    std::function<void(stGangsterData*)> onChosen;
    engine::Node* ownerScroll = nullptr;
};
