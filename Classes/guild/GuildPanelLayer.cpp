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
    fitAboveTabBar(scrollNode->findChild("panelBack"));
    return true;
}
