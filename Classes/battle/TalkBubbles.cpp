/*
 * Puts speech bubbles on a holder node and recycles them. Showing a line takes a bubble from the
 * pool of its tail side or builds one, removes the bubble that has the same tag on the holder,
 * fits font and scale to the line, lowers the bubble if it stands too high and starts the fades.
 * When the fade ends, the bubble goes back to its pool. The ceiling and the overhead boxes are
 * static and so shared by all objects of the class, while each object has pools of its own.
 */
#include "battle/TalkBubbles.h"

#include "core/DataLoader.h"
#include "engine/action/Actions.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>

namespace act = engine::act;

namespace {

constexpr int textTag = 1;
constexpr engine::Size bubbleSize{300, 140};
constexpr float fontSize = 48;
constexpr float fontStart = 47;
constexpr float fontMinimum = 10;
constexpr float textHeightShare = 0.65f;
constexpr float textWidthShare = 0.82f;
constexpr float textY = 0.54f;
// A bubble of 300 by 140 thus covers 150 by 70 of the holder's points, and its text shrinks with
// it.
constexpr float baseScale = 0.5f;
/// Long lines grow the bubble a little, and keep it longer.
constexpr float growthPerByte = 0.008f;
constexpr float mostGrowth = 0.2f;
constexpr float secondsPerGrowth = 10;
constexpr float bubbleFade = 0.5f;
constexpr float textFade = 0.4f;
constexpr int shortTextBytes = 70;
constexpr int longTextBytes = 100;
constexpr engine::Color ink{0, 0, 0, 255};
constexpr engine::Color outline{128, 128, 128, 255};

// The picture is chosen only when a bubble is built, so bubbles of the two tails must not mix in
// one pool.
std::size_t poolOf(TalkBubbles::Tail tail)
{
    return tail == TalkBubbles::Tail::right ? 0 : 1;
}

} // namespace

engine::Ref<engine::Sprite> TalkBubbles::takeFromPool(Tail tail)
{
    auto& pool = pools[poolOf(tail)];
    if (!pool.empty()) {
        engine::Ref<engine::Sprite> bubble = pool.back();
        pool.pop_back();
        // The bubble was pooled from inside its own sequence, so bubble and text are cleared of
        // actions before the next line adds new ones.
        bubble->stopAllActions();
        if (engine::Node* text = bubble->getChildByTag(textTag))
            text->stopAllActions();
        return bubble;
    }
    auto bubble = engine::make<engine::Sprite>(tail == Tail::right ? "talkbox.png" : "talkbox_2.png");
    // Opacity does not pass from the bubble to its text, which is why show resets and fades each
    // of them separately.
    bubble->setCascadeColorEnabled(false);
    bubble->setCascadeOpacityEnabled(false);
    // The picture is sliced, so the bubble keeps its corners at any size.
    bubble->setContentSize(bubbleSize);
    const engine::Size size = bubble->getContentSize();
    auto text = engine::make<engine::Text>("", "", fontSize);
    text->setPosition(size.width * 0.5f, size.height * textY);
    text->setContentSize({size.width * textWidthShare, size.height});
    text->setWrapping(true);
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Center);
    text->setTextColor(ink);
    text->setOutline(outline, 1);
    text->setCascadeOpacityEnabled(false);
    bubble->addChild(text, 1, textTag);
    return bubble;
}

// Until a ceiling is set, no bubble is high enough to be lowered by it.
float TalkBubbles::ceiling = std::numeric_limits<float>::max();

std::vector<engine::Rect> TalkBubbles::overhead;

void TalkBubbles::keepUnderCeiling(engine::Sprite& bubble)
{
    const engine::Node* parent = bubble.getParent();
    if (!parent)
        return;
    const engine::Rect box = bubble.getTransformToWorld() * engine::Rect{{0, 0}, bubble.getContentSize()};
    // Finds the lowest limit above the bubble. With a ceiling of 1200, a bubble from 1150 to 1220
    // is first cut to 1200; a box from 1180 to 1250 that overlaps it sideways cuts it to 1180, so
    // it comes down by 40. Edges that merely touch do not count as meeting.
    float top = std::min(box.top(), ceiling);
    for (const engine::Rect& cover : overhead)
        if (box.left() < cover.right() && cover.left() < box.right() && box.bottom() < cover.top() &&
            cover.bottom() < top)
            top = cover.bottom();
    if (top >= box.top())
        return;
    // Lowered by the excess, measured in the holder's own points.
    const engine::Vec2 from = parent->convertToNodeSpace({box.left(), box.top()});
    const engine::Vec2 to = parent->convertToNodeSpace({box.left(), top});
    // The position is in the holder's points: in a holder scaled by 2, an excess of 40 world
    // points moves the bubble by 20.
    bubble.setPositionY(bubble.getPositionY() - (from.y - to.y));
}

engine::Sprite* TalkBubbles::show(engine::Node* holder, Tail tail, std::string_view line, engine::Vec2 at,
                                  float seconds, int tag, int z, std::function<void()> gone)
{
    if (line.empty() || !holder)
        return nullptr;
    engine::Ref<engine::Sprite> bubble = takeFromPool(tail);
    // The anchor is the bottom corner on the tail side, so the scale set later grows the bubble up
    // and away from that corner, which stays at the given point.
    bubble->setAnchorPoint(tail == Tail::right ? engine::Vec2{1, 0} : engine::Vec2{0, 0});
    bubble->setPosition(at);
    // A tag stands for one bubble per holder: a new line replaces the one still showing.
    take(holder, tag);
    holder->addChild(bubble, z, tag);

    auto* text = dynamic_cast<engine::Text*>(bubble->getChildByTag(textTag));
    text->setFontName(DataLoader::getInstance()->languageFontName);
    text->setString(line);
    const float bubbleHeight = bubble->getContentSize().height;
    // Shrinks the font from 47 in steps of 1 until the wrapped text needs at most 65 percent of
    // the bubble's height, 91 of 140. At 10 it stops, even if the text is still too tall.
    float size = fontStart;
    text->setFontSize(size);
    while (size > fontMinimum && text->getNeededSize().height > bubbleHeight * textHeightShare) {
        size -= 1;
        text->setFontSize(size);
    }

    const int language = DataLoader::getInstance()->language;
    const bool shortTexts = Language::isWideScript(language);
    const int threshold = shortTexts ? shortTextBytes : longTextBytes;
    const auto bytes = static_cast<int>(line.size());
    // Length is counted in bytes, not characters. With a threshold of 100, a line of 110 bytes
    // grows by 0.08, giving a scale of 0.58 and 0.8 more seconds; from 125 bytes on, growth stays
    // at 0.2, giving 0.7 and 2 more seconds.
    const float growth =
        bytes > threshold ? std::min(mostGrowth, static_cast<float>(bytes - threshold) * growthPerByte) : 0;
    bubble->setScale(baseScale + growth);
    // This has to follow addChild and setScale, since the box it checks depends on both the parent
    // and the scale.
    keepUnderCeiling(*bubble);
    // A bubble from the pool comes back with the opacity of 0 that its last fade left.
    bubble->setVisible(true);
    bubble->setOpacity(255);
    text->setVisible(true);
    text->setOpacity(255);

    const float showing = seconds + secondsPerGrowth * growth;
    auto& pool = pools[poolOf(tail)];
    engine::Sprite* shown = bubble;
    // The callback refers to this object's pool, so the object must outlive the bubbles it has on
    // show.
    bubble->runAction(act::sequence(
        {act::delay(showing), act::fadeTo(bubbleFade, 0), act::call([&pool, shown, gone = std::move(gone)] {
             // The pool takes its reference before the bubble leaves the holder, whose reference
             // may be the last. The caller's function comes at the end, when the tag is free for
             // another line.
             pool.emplace_back(shown);
             shown->removeFromParent(false);
             if (gone)
                 gone();
         })}));
    text->runAction(act::sequence({act::delay(showing), act::fadeTo(textFade, 0)}));
    return bubble;
}

// Stopping the actions also drops the sequence that would have pooled the bubble and called
// `gone`, so neither happens for a bubble taken off this way.
void TalkBubbles::take(engine::Node* holder, int tag)
{
    engine::Node* bubble = holder->getChildByTag(tag);
    if (!bubble)
        return;
    bubble->stopAllActions();
    if (engine::Node* text = bubble->getChildByTag(textTag))
        text->stopAllActions();
    bubble->removeFromParent(false);
}

void TalkBubbles::clear()
{
    // Only waiting bubbles are released; one still on a holder plays on and enters the emptied
    // pool when it has faded.
    for (auto& pool : pools)
        pool.clear();
}
