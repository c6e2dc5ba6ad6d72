#include "app/kit/GuildRowList.h"

#include "app/kit/PortraitCell.h"
#include "engine/ui/Button.h"

namespace guildrows {

void finishSetUp(engine::Node* screen, engine::Node* scrollNode, engine::Node* container, engine::Node* modalBack,
                 ListSlider& listSlider, engine::ScrollView* scrollView, engine::Slider* slider,
                 engine::Node* sliderBack)
{
    container->setVisible(false);
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(-0.1f);
    close->onTap([screen] {
        playButton();
        screen->removeFromParent();
    });
    listSlider.attach(scrollView, slider, sliderBack, {});
    if (modalBack)
        modalBack->setVisible(true);
}

} // namespace guildrows
