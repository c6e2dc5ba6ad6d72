#include "app/Features.h"

void installCampaignScreens() {}
