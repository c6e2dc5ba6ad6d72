#pragma once

struct stGangsterData;

/// What the business and turf screens tell the roster tab when gangsters change their work place.
namespace roster {

/// Redraws the roster row of a gangster that started or stopped working.
void setGsterPart(stGangsterData* gangster, bool refresh);
/// Rebuilds the roster list after many gangsters moved.
void dataReset();

} // namespace roster
