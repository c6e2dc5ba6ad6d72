/*
 * Runs the page arrows of a board and the panel where a post is typed. `bind` must come before the
 * panel's other calls, apart from `leave`. The panel's hiding is put off through a named schedule
 * on the host, which gives `keep` something to cancel.
 */
#include "app/kit/PostBoard.h"

#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

#include <string>

namespace {

constexpr engine::Color greyArrow{100, 100, 100, 255};
constexpr char detachedHide[] = "writePanelDetached";

} // namespace

void PageArrows::enable(engine::Button* arrow, bool usable)
{
    arrow->setEnabled(usable);
    arrow->setColor(usable ? engine::colors::white : greyArrow);
}

void PageArrows::show(int page, int pages) const
{
    label->setVisible(pages > 0);
    if (pages > 0)
        label->setString(std::to_string(page + 1) + "/" + std::to_string(pages));
    // Page 0 of 3 reads "1/3" with only the right arrow usable; with no pages the test is 1 < 0,
    // so it greys as well.
    enable(right, page + 1 < pages);
    enable(left, pages > 0 && page > 0);
}

void WritePanel::bind(engine::Node* owner, engine::Node* shown, engine::TextField* typed)
{
    host = owner;
    panel = shown;
    field = typed;
    // The layout's placeholder serves as the key of its own translation, so it is read before
    // being overwritten.
    field->setPlaceholder(DataLoader::getInstance()->getLocalizedString(field->getPlaceholder(), true));
    // Hiding at once would take the send button away before its tap arrived; the zero delay lets
    // that handler call `keep` first.
    field->setEventHandler([this](engine::TextField*, engine::TextField::Event event) {
        if (event != engine::TextField::Event::Detached)
            return;
        // A tap anywhere takes the keyboard before its handler runs.
        host->scheduleOnce(
            detachedHide, [this](float) { panel->setVisible(false); }, 0);
    });
    panel->setVisible(false);
}

void WritePanel::open(const std::string& text)
{
    panel->setVisible(true);
    field->setString(text);
    field->attachKeyboard();
}

void WritePanel::close()
{
    panel->setVisible(false);
    if (field->hasKeyboard())
        field->detachKeyboard();
}

void WritePanel::keep()
{
    host->unschedule(detachedHide);
}

void WritePanel::leave()
{
    // The field is tested here because a screen may leave before `bind` has run.
    if (field && field->hasKeyboard())
        field->detachKeyboard();
}

std::string WritePanel::text() const
{
    return field->getString();
}
