#include "app/Features.h"

void installGangsterScreens() {}
