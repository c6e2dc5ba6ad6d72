#pragma once

/// The screens that the roster's buttons open, each hosted in the main scene's tab area in place of the one before.
void popupBottomGsterHire();
void popupBottomGsterSet();
void popupBottomGsterRebirth();
void popupBottomGsterRebirthExp();
