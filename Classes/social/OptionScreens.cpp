#include "app/Features.h"

void installOptionScreens() {}
