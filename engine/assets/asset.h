#pragma once
// engine::Asset lives in engine/core (every folder that derives an asset links core);
// this include stays for code written against its old place.
#include "engine/core/asset.h"
