#pragma once

#include "engine/files/Value.h"

struct stMedalData;

/// Reports a medal won, for the shared drop history; the reply says nothing.
inline constexpr int medalDropRequest = 6202;
/// One page of the shared drop history.
inline constexpr int medalHistoryRequest = 6203;
/// Spends exchange counts on turning rarity-5 tools into others.
inline constexpr int toolExchangeRequest = 75;

/// The report of a medal won at a drop place; raids give their level, every other place 0.
engine::ValueMap medalDropBody(const stMedalData& medal, int where, int level);
