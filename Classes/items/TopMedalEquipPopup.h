#pragma once

#include "items/MedalGridLayer.h"

struct stGangsterData;

/// Puts a medal into one of a gangster's three slots, swaps it or frees the slot. A gangster never wears two medals of
/// one kind, so the picker offers only free medals of kinds the other two slots lack.
class TopMedalEquipPopup : public MedalGridLayer {
public:
    /// Its place over the gangster's details.
    static constexpr int hostZ = 10000;

    static TopMedalEquipPopup* layer;
    static std::vector<std::unique_ptr<Cell>> vContainer;
    /// Times the tip has shown since the game started.
    static int showInfo;
    static engine::Ref<TopMedalEquipPopup> create();
    /// The medals a slot may take, newest first, after the slot's own medal.
    static std::vector<stMedalData*> offeredMedals(const stGangsterData& gangster, int slot);

    TopMedalEquipPopup();
    ~TopMedalEquipPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void dataSet(stGangsterData* gangster, int slot);
    void touchFreeButton();

protected:
    void touchContainer(Cell& cell) override;

private:
    /// Hands the choice to the gangster's detail, when it is still open, and closes.
    void equip(stMedalData* medal);
    void showPopupBacks(bool shown);

    engine::Button* freeButton = nullptr;
    stGangsterData* gangster = nullptr;
    int slotIndex = 0;
    stMedalData* currentMedal = nullptr;
};
