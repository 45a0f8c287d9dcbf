#pragma once
// Internal to engine/assets: building the objects of a parsed file (phase one):
// assets, nodes, components and template instances.

#include <string>

#include "engine/assets/reader.h"

namespace engine::assets_detail {

// name, tag, layer, active, transform: true if the key was one of them.
bool NodeProperty(Ctx& c, const std::string& key, const json& v, Node* n);

}  // namespace engine::assets_detail
