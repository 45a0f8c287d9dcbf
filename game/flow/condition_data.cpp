/*
 * Turns the three-way result of Compare into the yes or no of a condition, and reflects the typed
 * conditions through one shared helper.
 */
#include "game/flow/condition_data.h"

#include "engine/reflect/builder.h"

namespace Game {

using engine::reflect::TypeBuilder;

// Comparing 3 with 5 gives -1, so Less and NotEqual hold. A missing value also gives -1 and yields
// those same answers.
bool ConditionData::Value() const {
  const int r = Compare();
  switch (m_comparison) {
    case Comparison::Greater: return r > 0;
    case Comparison::Less: return r < 0;
    case Comparison::Equals: return r == 0;
    case Comparison::NotEqual: return r != 0;
  }
  // Reached only when m_comparison holds a number outside the enum; the condition then fails.
  return false;
}

void ConditionData::Reflect(TypeBuilder<ConditionData>& t) { t.Field<&ConditionData::m_comparison>("m_comparison"); }

namespace {
// The compared members have the same names in each typed condition, so one template reflects them
// all.
template <class C>
void ConditionFields(TypeBuilder<C>& t) {
  t.template Base<ConditionData>()
      .template Field<&C::m_Data>("m_Data")
      .Reads()
      .template Field<&C::m_compareLocal>("m_compareLocal")
      .template Field<&C::m_ComparedLocal>("m_ComparedLocal")
      .AnyFinite()
      .template Field<&C::m_ComparedData>("m_ComparedData")
      .Reads();
}
}  // namespace

void BoolConditionData::Reflect(TypeBuilder<BoolConditionData>& t) { ConditionFields(t); }
void IntConditionData::Reflect(TypeBuilder<IntConditionData>& t) { ConditionFields(t); }
void FloatConditionData::Reflect(TypeBuilder<FloatConditionData>& t) { ConditionFields(t); }
void StringConditionData::Reflect(TypeBuilder<StringConditionData>& t) { ConditionFields(t); }

}  // namespace Game
