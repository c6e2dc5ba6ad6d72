#pragma once

#include "app/BaseLayer.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class ScrollView;
class Slider;
} // namespace engine

class BottomModalPopupLayer;
class BottomModalPopup2Layer;

/// The answer a question popup gives its callback.
enum ModalAnswer { answerYes = 0, answerClose = 1, answerOk = 2, answerFirst = 3, answerSecond = 4 };
/// A message with OK alone; every other kind asks yes or close.
inline constexpr int modalMessage = 2;
inline constexpr int modalQuestion = 0;
using ModalCallback = std::function<void(int answer)>;

/// The base of the main scene's tabs and of most popups: the list area with its row template and side slider, the dim
/// back, the question shortcuts, the opening and closing sounds, and the back key that closes one screen a press.
class MainBottomLayer : public BaseLayer {
public:
    /// Questions stand above everything else in the list node.
    static constexpr int questionZ = 20000;

    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    virtual void resizeScrollView();
    virtual void resizeSlider();
    /// Shows the panel and lets its actions and schedules run again.
    virtual void activeBottomLayer();
    virtual void hideBottomLayer();
    virtual void checkLevelupEnable() {}
    virtual BottomModalPopupLayer* popupBottomModal(int type, float height, const std::string& title,
                                                    const std::string& desc, ModalCallback callback,
                                                    const std::string& value = {}, const std::string& image = {});
    virtual BottomModalPopup2Layer* popupBottomModal2(int type, float height, const std::string& title,
                                                      ModalCallback callback, const std::string& desc,
                                                      const std::string& value = {}, const std::string& image = {});
    virtual BottomModalPopupLayer* popupFullModal(int type, float height, const std::string& title,
                                                  const std::string& desc, ModalCallback callback,
                                                  const std::string& value = {}, const std::string& image = {});
    virtual BottomModalPopup2Layer* popupFullModal2(int type, float height, const std::string& title,
                                                    ModalCallback callback, const std::string& desc,
                                                    const std::string& value = {}, const std::string& image = {});
    virtual void resetGlobalBuff() {}
    virtual void resetGsterAbility() {}
    virtual void openSound();
    virtual void closeSound();

    bool isActive() const { return active; }
    /// Whether the panel counts as the one in front, apart from being shown.
    void setActiveFlag(bool on) { active = on; }

    engine::Node* getListNode() const { return listNode; }
    engine::Node* getScrollNode() const { return scrollNode; }

    /// The main scene's list line as it stands, in world points: raised while a screen holds the list area up.
    static float listLineNow();
    /// The height of the main scene's tab bar and the tip under it, which tab lists stop above.
    static float bottomBarHeight;
    /// The share of it that the tip ticker takes over the tab buttons; 0 without a ticker.
    static float tipBarHeight;
    /// How far the quick button reaches up into the tab lists from their lower end. A tab with a quick menu leaves
    /// this much room under its last row, so that every row can be scrolled clear of the button.
    static float quickButtonReach;

protected:
    /// What a tab's list may fill: from the top of its scroll node down to the tab bar.
    float listHeight() const;
    /// Closes the screen on a back press unless another screen already took this press.
    void closeByBackKey();
    /// Shrinks the body so that `panel`, hanging from the top of the scroll node, ends above the tab bar with the
    /// scroll node on `line`, in world points: by default the main scene's list line as it stands, which a raised
    /// screen below carries up with it.
    void fitAboveTabBar(const engine::Node* panel, std::optional<float> line = std::nullopt);
    /// Fits a panel whose list keeps its layout's place into the room between the main scene's list line, as it
    /// stands, and the tab bar: the list gives up height, down to `shortestList`, keeping its top, with its row
    /// template and slider; what stands below it rises as much. What still reaches too far makes the body smaller.
    void fitListAboveTabBar(engine::Node* frame, float shortestList);
    /// Where the panel's questions go: its list node.
    engine::Node* questionHost() { return listNode ? listNode : this; }

    engine::Node* listNode = nullptr;
    engine::Node* scrollNode = nullptr;
    engine::Node* modalBack = nullptr;
    bool active = true;
    engine::ScrollView* scrollView = nullptr;
    engine::Node* sliderBack = nullptr;
    engine::Slider* slider = nullptr;
    engine::Vec2 listNodePos;
    engine::Vec2 scrollNodePos;
    engine::Size innerSize;
    engine::Node* container = nullptr;
    engine::Vec2 containerPos;
    engine::Size containerSize;
    engine::Vec2 containerComputedPos;
    engine::Size listSize;
    /// The list keeps the size and place its layout gives it, as a list inside a popup's panel does, rather than
    /// reaching down to the tab bar.
    bool listAsLaidOut = false;
};

/// The one press of the back key: the first screen that takes it sets the main scene's latch, and the main scene,
/// which hears the key last, clears it again.
struct BackKey {
    /// Set while a main scene exists; without one (the loading scene) popups close on every press.
    static bool mainSceneLive;
    /// Takes the press for the caller; false when an earlier screen already took it.
    static bool take();
};
