// Steps of the platform services: ads, sign-in, focus, clocks, listings.
#include "headless/driver.h"

void AddServiceSteps(Driver&) {}
