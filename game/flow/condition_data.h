#pragma once
// The conditions of a transition: a data-bank value compared with another or with a constant.
#include <cstdint>
#include <string>
#include "engine/reflect/fwd.h"
#include "engine/reflect/type.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Game {

class IStateMachineTransitionCompare {
 public:
  virtual ~IStateMachineTransitionCompare() = default;
  virtual bool Value() const = 0;
  virtual void Initialize() = 0;
};

class ConditionData : public engine::reflect::Record, public IStateMachineTransitionCompare {
 public:
  enum class Comparison : int32_t { Greater = 0, Less = 1, Equals = 2, NotEqual = 3 };
  Comparison m_comparison = Comparison::Greater;

  void Initialize() override {}
  bool Value() const override;
  // Negative, zero or positive; -1 when a compared value is missing.
  virtual int Compare() const = 0;
  static void Reflect(engine::reflect::TypeBuilder<ConditionData>& t);
};

// A condition over an observed data-bank value of type TD holding T.
template <class TD, class T>
class ConditionDataOf : public ConditionData {
 public:
  TD* m_Data = nullptr;
  bool m_compareLocal = false;
  T m_ComparedLocal{};
  TD* m_ComparedData = nullptr;

  int Compare() const override {
    if (!m_Data) return -1;
    if (!m_ComparedData && !m_compareLocal) return -1;
    const T a = m_Data->Value();
    const T b = m_compareLocal ? m_ComparedLocal : m_ComparedData->Value();
    return a < b ? -1 : (b < a ? 1 : 0);
  }
};

class BoolConditionData : public ConditionDataOf<Data::BoolScriptableData, bool> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<BoolConditionData>& t);
};
class IntConditionData : public ConditionDataOf<Data::IntScriptableData, int32_t> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<IntConditionData>& t);
};
class FloatConditionData : public ConditionDataOf<Data::FloatScriptableData, float> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<FloatConditionData>& t);
};
class StringConditionData : public ConditionDataOf<Data::StringScriptableData, std::string> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<StringConditionData>& t);
};

}  // namespace Game
