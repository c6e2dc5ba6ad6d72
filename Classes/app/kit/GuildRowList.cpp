/*
 * Wires up a list popup: the close button, the slider, the hidden row template and an optional dim
 * behind it, which may be null.
 */
#include "app/kit/GuildRowList.h"

#include "app/kit/PortraitCell.h"
#include "engine/ui/Button.h"

namespace guildrows {

void bindClose(engine::Node* screen, engine::Node* frame)
{
    auto* close = frame->child<engine::Button>("closeButton");
    close->setZoomScale(-0.1f);
    close->onTap([screen] {
        playButton();
        // Removal comes last because it may destroy the screen, and with it the button whose tap
        // is running.
        screen->removeFromParent();
    });
}

void finishSetUp(engine::Node* screen, engine::Node* scrollNode, engine::Node* container, engine::Node* modalBack,
                 ListSlider& listSlider, engine::ScrollView* scrollView, engine::Slider* slider,
                 engine::Node* sliderBack)
{
    container->setVisible(false);
    bindClose(screen, scrollNode);
    listSlider.attach(scrollView, slider, sliderBack, {});
    if (modalBack)
        modalBack->setVisible(true);
}

} // namespace guildrows
