#pragma once
// The type registry by name only, for headers that just declare a component's static
// Reflect or a folder's Register...Types.

namespace engine::reflect {
template <class C>
class TypeBuilder;
class Registry;
}  // namespace engine::reflect
