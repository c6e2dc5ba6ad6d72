#include "gangster/RosterScreens.h"
void popupBottomGsterHire() {}
void popupBottomGsterSet() {}
void popupBottomGsterRebirth() {}
void popupBottomGsterRebirthExp() {}
