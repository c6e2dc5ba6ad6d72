#include "app/Features.h"

void installToolScreens() {}
