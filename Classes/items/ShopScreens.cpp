#include "app/Features.h"

void installShopScreens() {}
