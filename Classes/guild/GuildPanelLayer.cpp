#include "guild/GuildPanelLayer.h"

#include "engine/ui/Layout.h"

GuildPanelLayer::GuildPanelLayer(std::string_view layout)
{
    listAsLaidOut = true;
    rootNode = engine::loadLayout(layout);
}

bool GuildPanelLayer::initPanel(bool rows)
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || (rows && !container))
        return false;
    // A list gives way to the room first; a panel without one is made smaller as a whole.
    if (rows)
        fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    else
        fitAboveTabBar(scrollNode->findChild("panelBack"));
    return true;
}
