#pragma once

#include "engine/scene/Node.h"

#include <string_view>

/// What the post box and the ticket screen do as they open over the tab area and close again: the tab's body goes
/// and comes back, and a panel taller than the area raises the area until it fits.
class TopMenuFrame {
public:
    /// Binds what both frames hold in `listNode`: the close button, which takes `screen` away, and the panel with
    /// its title in the player's language. Returns the panel.
    static engine::Node* bind(engine::Node* screen, engine::Node* listNode);
    /// How high a raised panel may rise.
    enum class Ceiling {
        /// Below the top menu, shrinking to fit.
        topMenu,
        /// Over the top menu, up to just below the name plate; the screen has sized its panel to that room
        /// (`namePlateLine`).
        namePlate,
    };
    /// Hides the current tab and raises the list area when `panel` (hanging from the list line) does not fit, no
    /// higher than `ceiling`; the dim back grows with it. Returns whether the panel needed the raise.
    bool enter(engine::Node* panel, engine::Node* modalBack, Ceiling ceiling = Ceiling::topMenu);
    /// The highest the list line rises under `Ceiling::namePlate`, in world points.
    static float namePlateLine();
    /// Lowers the area again and gives the tab back; hides the main scene's `newMark` when `spent`.
    void leave(std::string_view newMark, bool spent);
    /// The space the panel has left below it, in points, once raised or not.
    float spareHeight() const { return spare; }
    /// How far the area stands raised, in points; 0 when the panel fitted.
    float raisedHeight() const { return raised; }

private:
    /// Limits the raise so that the panel stays under the top menu, shrinking it to fit; returns the raise.
    float keepUnderTopMenu(const class MainScene& scene, engine::Node* panel, float scale);

    float raised = 0;
    float spare = 0;
};
