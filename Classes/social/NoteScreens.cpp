/*
 * Hooks the notes popup to its entry in the main scene's top menu.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "social/FullNotePopup.h"

void installNoteScreens()
{
    MainScene::topMenuScreens[MainScene::topMenuNotes] = [] {
        return engine::Ref<engine::Node>(FullNotePopup::create());
    };
}
