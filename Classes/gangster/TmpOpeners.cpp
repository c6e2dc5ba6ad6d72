#include "gangster/RosterScreens.h"
void popupBottomGsterSet() {}
void popupBottomGsterRebirth() {}
void popupBottomGsterRebirthExp() {}
