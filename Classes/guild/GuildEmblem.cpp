/*
 * Loads an emblem's two textures; a null or non-image mark skips the background, and a missing
 * icon child is passed over.
 */
#include "guild/GuildEmblem.h"

#include "engine/ui/ImageView.h"
#include "state/GuildState.h"

void drawGuildEmblem(engine::Node* mark, int markBack, int markIcon)
{
    if (auto* back = dynamic_cast<engine::ImageView*>(mark))
        back->loadTexture(guildMarkBackImage(markBack));
    if (auto* icon = mark ? mark->findChild<engine::ImageView>("markIcon") : nullptr)
        icon->loadTexture(guildMarkIconImage(markIcon));
}
