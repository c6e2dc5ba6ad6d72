#include "app/Features.h"

void installNamingScreens() {}
