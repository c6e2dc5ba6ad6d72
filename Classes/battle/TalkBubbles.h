#pragma once

#include "engine/render/Sprite.h"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

/// The speech bubbles over a street's speakers: a pool for each way a bubble points, and the one way to fill one with
/// a line, size it to the line and let it fade. The battle's fighters and the business street's passers both speak
/// through it.
class TalkBubbles {
public:
    /// Which picture the bubble is: its tail at the right, for a speaker on its right, or at the left.
    enum class Tail { right, left };

    /// Shows the line on the holder at a point of it, the bubble's corner of its tail side there; the bubble waits
    /// `seconds` (a long line longer), then fades and returns to its pool, and `gone` runs. Null for an empty line.
    engine::Sprite* show(engine::Node* holder, Tail tail, std::string_view line, engine::Vec2 at, float seconds,
                         int tag, int z, std::function<void()> gone = {});
    /// The screen's height in world points above which no bubble rises, so that none hides behind the top bar;
    /// the main scene sets it.
    static float ceiling;
    /// Boxes in world points that stand over the street, such as the kill counter: a bubble that would meet one is
    /// lowered under it; the main scene sets them.
    static std::vector<engine::Rect> overhead;

    /// Takes a shown bubble off the holder at once.
    void take(engine::Node* holder, int tag);
    void clear();

private:
    engine::Ref<engine::Sprite> takeFromPool(Tail tail);
    /// Lowers a bubble whose top would pass the ceiling or meet a box overhead.
    static void keepUnderCeiling(engine::Sprite& bubble);
    std::array<std::vector<engine::Ref<engine::Sprite>>, 2> pools;
};
