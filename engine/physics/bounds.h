#pragma once
// Bounds lives in engine/core, so render and physics share it without one including the other.
#include "engine/core/bounds.h"
