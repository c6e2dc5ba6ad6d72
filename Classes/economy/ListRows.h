#pragma once

#include "engine/action/Actions.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

/// What the business and turf lists do alike with their rows and their earnings.
namespace list_rows {

/// Deletes every row but the template, whose widget belongs to the layout, and empties the list.
template <class Row>
void deleteAllBut(std::vector<Row*>& rows, const Row* keep)
{
    for (Row* row : rows) {
        if (row == keep)
            continue;
        row->widget->removeFromParent();
        delete row;
    }
    rows.clear();
}

/// Shows an earning over its row: from its home it rises 20 points while it fades out in half a second, then hides
/// and runs `then`.
inline void riseEarning(engine::Text* label, engine::Vec2 home, const std::string& text,
                        std::function<void()> then = {})
{
    constexpr float rise = 20;
    constexpr float seconds = 0.5f;
    label->setVisible(true);
    label->setPosition(home);
    label->setOpacity(255);
    label->setString(text);
    std::vector<engine::act::Timed> steps{
        engine::act::parallel({engine::act::moveBy(seconds, {0, rise}), engine::act::fadeOut(seconds)}),
        engine::act::hide()};
    if (then)
        steps.push_back(engine::act::call(std::move(then)));
    label->runAction(engine::act::sequence(std::move(steps)));
}

} // namespace list_rows
