#include "app/Features.h"

void installGangsterGrowthScreens() {}
