#pragma once

#include <vector>

struct stGangsterData;

/// Enhance level plus the boss bonus, larger first: the order in which the assign-all entries place gangsters.
bool byBossThenEnhance(const stGangsterData* a, const stGangsterData* b);

/// The free gangsters (at no business table and in no area) in the order the player owns them.
std::vector<stGangsterData*> idleGangsters();
