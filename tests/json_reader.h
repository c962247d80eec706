// The tests read the driver's output back with the game's own strict JSON reader.
#pragma once
#include "local/json_value.h"

using platform::Json;
using platform::JsonReader;
