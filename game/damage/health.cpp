/*
 * Life writes go through SetCurrent, which clamps at zero, then raises onChanged before onDead.
 */
#include "game/damage/health.h"

#include "engine/reflect/builder.h"

namespace Game {

void Health::SetCurrent(int32_t value) {
  _current = value < 0 ? 0 : value;
  onChanged.Invoke(this);
  if (_current == 0) onDead.Invoke();
}

void Health::SetAmount(int32_t value) {
  // Stored before the refill so onChanged listeners see the new maximum. At life 3 of 10,
  // SetAmount(3) raises no event.
  amount = value;
  if (value != _current) SetCurrent(value);
}

void Health::Reflect(engine::reflect::TypeBuilder<Health>& t) {
  t.Base<engine::Component>()
      .Field<&Health::amount>("amount")
      .Range(1, 1e6)
      .Field<&Health::onChanged>("onChanged")
      .Field<&Health::onDead>("onDead")
      .Method<&Health::Reset>("Reset")
      .Method<&Health::SetCurrent>("SetCurrent")
      .Method<&Health::SetAmount>("SetAmount");
}

}  // namespace Game
