#pragma once

#include <functional>

struct stMedalData;

/// The medal screens that an outgoing win opens; the medal screens fill them in at start-up. Without them the medal
/// is the player's all the same, and nothing is shown.
struct OutgoingRewards {
    /// Shows a drawn medal with the offer of a second one for a rewarded video; `answer` hears whether one was
    /// watched.
    static std::function<void(stMedalData* medal, std::function<void(bool watched)> answer)> offerSecondMedal;
    /// Shows a medal won.
    static std::function<void(stMedalData* medal)> showMedal;
};

struct stOutgoing;

/// What the end of an outgoing fight reports: a win is paid, a loss shows the defeat and is reported, a fight given
/// up shows and sends nothing.
void reportOutgoingResult(stOutgoing* outgoing, bool won, bool gaveUp);
