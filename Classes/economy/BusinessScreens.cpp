#include "app/Features.h"

void installBusinessScreens() {}
