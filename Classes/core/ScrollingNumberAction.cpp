#include "core/ScrollingNumberAction.h"

#include "core/GameMaster.h"
#include "engine/ui/Text.h"

#include <cmath>

engine::Ref<ScrollingNumberAction> ScrollingNumberAction::create(const bingint::uint128_t& start,
                                                                 const bingint::uint128_t& end, float duration)
{
    return engine::make<ScrollingNumberAction>(start, end, duration);
}

ScrollingNumberAction::ScrollingNumberAction(const bingint::uint128_t& start, const bingint::uint128_t& end,
                                             float duration)
    : IntervalAction(duration), from(start), to(end), difference((end - start).lower())
{}

void ScrollingNumberAction::update(float t)
{
    auto* text = dynamic_cast<engine::Text*>(getTarget());
    if (!text)
        return;
    // In single precision, as the counter has always rolled; the product never passes the difference.
    const float rolled = static_cast<float>(difference) * t;
    const std::uint64_t step = rolled <= 0 ? 0
                               : rolled >= 18446744073709551615.0f
                                   ? difference
                                   : std::min(difference, static_cast<std::uint64_t>(rolled));
    text->setString(GameMaster::toStringHarfText(from + step));
}
