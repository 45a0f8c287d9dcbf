#pragma once
// Plug-ins of value assets: preprocessors transform (or observe) each written
// value on its way into the store; an initialisation gives the value at load.

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/reflect/type.h"

namespace Data {

template <class T>
class DataPreprocessor : public engine::reflect::Record {
 public:
  // The value to store instead of `newValue`; may have side effects (saving).
  virtual T OnValueChange(T newValue) { return newValue; }
};

template <class T>
class DataInitialisation : public engine::reflect::Record {
 public:
  virtual T GetInitialValue() { return T{}; }
};

// The initial value is set in the asset data.
template <class T>
class SerialisedDataInitialisation : public DataInitialisation<T> {
 public:
  T m_initialValue{};
  T GetInitialValue() override { return m_initialValue; }
};

class IntInitialisation : public SerialisedDataInitialisation<int32_t> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<IntInitialisation>& t);
};
class BoolInitialisation : public SerialisedDataInitialisation<bool> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<BoolInitialisation>& t);
};
class FloatInitialisation : public SerialisedDataInitialisation<float> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<FloatInitialisation>& t);
};
class StringInitialisation : public SerialisedDataInitialisation<std::string> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<StringInitialisation>& t);
};
class Vector2Initialisation : public SerialisedDataInitialisation<engine::Vec2> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Vector2Initialisation>& t);
};
class Vector3Initialisation : public SerialisedDataInitialisation<engine::Vec3> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Vector3Initialisation>& t);
};
class QuaternionInitialisation : public SerialisedDataInitialisation<engine::Quat> {
 public:
  QuaternionInitialisation() { m_initialValue = engine::Quat(1, 0, 0, 0); }
  static void Reflect(engine::reflect::TypeBuilder<QuaternionInitialisation>& t);
};

// The "Default" kinds change nothing: they exist so authors can pick them by name.
class DefaultIntInitialisation : public IntInitialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultIntInitialisation>& t);
};
class DefaultBoolInitialisation : public BoolInitialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultBoolInitialisation>& t);
};
class DefaultFloatInitialisation : public FloatInitialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultFloatInitialisation>& t);
};
class DefaultStringInitialisation : public StringInitialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultStringInitialisation>& t);
};
class DefaultVector2Initialisation : public Vector2Initialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultVector2Initialisation>& t);
};
class DefaultVector3Initialisation : public Vector3Initialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultVector3Initialisation>& t);
};
class DefaultQuaternionInitialisation : public QuaternionInitialisation {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DefaultQuaternionInitialisation>& t);
};

}  // namespace Data
