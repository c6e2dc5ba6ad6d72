#pragma once

#include "app/FullSelectPopup.h"
#include "app/MainBottomLayer.h"
#include "gangster/GangsterPanels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

struct stGangsterData;
struct stMedalData;
struct stPassive;
struct stGangster;

/// The details of one owned gangster: its figure, frame and stars, its stats, skills, passive and medal slots. From
/// here the player enhances and evolves the gangster, rerolls its passive, equips medals, makes it a boss, changes it
/// into another gangster, and dismisses it for marks.
class BottomGsterInfoELayer : public MainBottomLayer, public SelectDelegate {
public:
    static constexpr int evolutionSkullRequest = 72;
    static constexpr int faceOffRequest = 73;
    static constexpr int beBossRequest = 74;
    /// The medal equip popup and the waiting indicator stand above the panel.
    static constexpr int overlayZ = 10000;
    static constexpr int rerollZ = 100000;
    static constexpr int maxEnhance = 10000;
    static constexpr int maxRarity = 9;
    /// From this rarity the gangster has a passive and its grand look.
    static constexpr int passiveRarity = 7;
    /// Seconds the enhance-type buttons stay after the last purchase.
    static constexpr int enhanceButtonsSeconds = 3;
    /// The game constant whose gem price a single reroll costs.
    static constexpr int rerollPriceKey = 2;

    static BottomGsterInfoELayer* layer;
    static engine::Ref<BottomGsterInfoELayer> create();

    BottomGsterInfoELayer();
    ~BottomGsterInfoELayer() override;
    bool init() override;
    void onExitStarted() override;

    /// Fills the popup from the gangster.
    void dataSet(stGangsterData* gangster);
    stGangsterData* getGangster() const { return gangster; }
    /// Frees slot 0..2 with a null medal, or puts the medal in it.
    void equipMedal(int slotIndex, stMedalData* medal);
    void setSpine();
    /// Writes the files with pending changes.
    void save();
    /// Asks before a face-off where the language asks, then runs the step with the answer.
    void selectQuestion(std::function<void(bool)> step);
    /// The gangster picker's answer: the face-off's target.
    void seleceEnd() override;

    // Enhancement and evolution.
    void touchEnhanceButton();
    void touchEnhance10Button();
    void touchEnhance100Button();
    void touchEnhance1000Button();
    void showEnhanceTypeButtons();
    void touchEvolutionButton();
    void evolutionProcess();

    // The passive.
    void touchResetButton();
    /// The first passive, on reaching the grand rarity.
    void initPassive();
    /// A new passive drawn from the table.
    void genPassive();
    /// Applies a passive row with its value; a null row hides the passive line.
    void genPassiveEx(const stPassive* passive, int value);

    /// After a face-off the gangster cannot change again.
    void disableFaceOff();

    void touchCloseButton();
    void touchFireButton();
    void touchBeBossButton();
    void touchChangeButton();

    /// The dismissal confirmation: what the player gets back for the gangster.
    struct PopupHire {
        engine::Node* panel = nullptr;
        engine::Text* hireTitle = nullptr;
        engine::Text* hireDesc = nullptr;
        engine::Text* returnValue = nullptr;
        engine::Node* icon = nullptr;
        engine::Button* fireButton = nullptr;
        engine::Button* closeButton = nullptr;
        engine::Node* modalBack = nullptr;
        stGangsterData* gangster = nullptr;
        BottomGsterInfoELayer* owner = nullptr;
        std::int64_t marks = 0;

        /// Finds the panel's widgets, binds its buttons and hides it.
        PopupHire& operator=(engine::Node* widget);
        void dataSet(stGangsterData* shown);
        void touchFireButton();
        void touchCloseButton();
    };

    /// One medal slot.
    struct Slot {
        engine::Node* widget = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* edge = nullptr;
        engine::Text* title = nullptr;
        engine::Text* desc = nullptr;
        engine::Button* equipButton = nullptr;
        int index = 0;
        stMedalData* medal = nullptr;
        bool busy = false;
        BottomGsterInfoELayer* owner = nullptr;

        /// Finds the slot's widgets, binds its button and hides the icon.
        Slot& operator=(engine::Node* slotWidget);
        void dataSet(stMedalData* shown);
        void touchEquipButton();
    };

private:
    void bindButtons();
    void showTickets();
    void showStatsPreview();
    void showStatsStored();
    void showEnhanceLabel();
    void showEvolutionLabel();
    void showPassiveLine(bool checkNetwork);
    void showRarity();
    void hideEnhanceTypeButtons();
    void buyEnhanceSteps(int steps);
    /// What every bought enhance step shows and marks.
    void afterEnhance();
    void offerShop(const std::string& titleKey);
    void spinGlows();
    void clearPowers();

    stGangsterData* gangster = nullptr;
    PopupHire popupHire;
    std::array<Slot, 3> slots;
    std::int64_t hideTime = 0;
    int gangsterChanges = 0;
    int userChanges = 0;
    /// The picked row of a face-off under way.
    const stGangster* faceOffRow = nullptr;

    engine::Node* popupBack = nullptr;
    panels::Card card;
    engine::Node* light = nullptr;
    engine::Node* light2 = nullptr;
    engine::Text* enhanceLabel = nullptr;
    engine::Text* skillLabel = nullptr;
    engine::Text* skillName = nullptr;
    engine::Text* skillDesc = nullptr;
    engine::Text* passiveLabel = nullptr;
    engine::Text* passiveName = nullptr;
    engine::Text* passiveDesc = nullptr;
    engine::Button* resetButton = nullptr;
    engine::Button* changeButton = nullptr;
    engine::Text* changeValue = nullptr;
    engine::Button* bebossButton = nullptr;
    engine::Text* bebossValue = nullptr;
    engine::Button* enhanceButton = nullptr;
    engine::Text* enhanceValue = nullptr;
    engine::Text* enhanceText = nullptr;
    engine::Node* markImage = nullptr;
    engine::Button* enhanceAllButton = nullptr;
    engine::Text* enhanceAllValue = nullptr;
    engine::Button* enhance10Button = nullptr;
    engine::Text* enhance10Value = nullptr;
    engine::Button* enhance100Button = nullptr;
    engine::Text* enhance100Value = nullptr;
    engine::Button* evolutionButton = nullptr;
    engine::Text* evolutionValue = nullptr;
    engine::Text* evolutionText = nullptr;
    engine::ImageView* evolutionIcon = nullptr;
    engine::Button* fireButton = nullptr;
    engine::Button* closeButton = nullptr;
};
