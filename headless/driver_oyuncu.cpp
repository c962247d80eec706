// Steps of a player: tapping letters and playing whole games as a scripted player.
#include "headless/driver.h"

void AddPlayerSteps(Driver&) {}
