/*
 * Defines popupBottomGsterSet with an empty body, so calling it opens nothing.
 */
#include "gangster/RosterScreens.h"
void popupBottomGsterSet() {}
