// Registration of the data bank's assets, plug-ins and listener components.
#include "game/foundation/databank/databank_types.h"

#include "engine/reflect/builder.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Data {

using engine::Node;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::reflect::TypeBuilder;

// Declared once for data and event assets alike: the builders below name this type as their base,
// directly or through ScriptableData<> and BaseScriptableEvent. Blackboard does not, so it has no
// key mode.
void ReferenceBase::Reflect(TypeBuilder<ReferenceBase>& t) {
  t.Base<engine::Asset>().Field<&ReferenceBase::UseNameAsKey>("UseNameAsKey");
}

// The part of a value asset that does not depend on its value type. Load needs no T here, so it
// can be registered once instead of for each kind of value.
void ScriptableData<void>::Reflect(TypeBuilder<ScriptableData<void>>& t) {
  t.Base<ReferenceBase>()
      .Field<&ScriptableData<void>::Description>("Description")
      .Field<&ScriptableData<void>::AllowChangesInDrawer>("AllowChangesInDrawer")
      .Method<&ScriptableData<void>::Load>("Load");
}

namespace {

// The shared half of a value asset's registration. It hands back the same builder, so a caller can
// chain the methods special to its type, as BoolScriptableData does with Toggle.
template <class D>
TypeBuilder<D>& ValueAsset(TypeBuilder<D>& t) {
  using T = typename D::ValueType;
  // The registered base is the untyped ScriptableData<>, not ScriptableData<T>, which gets no
  // registration of its own. The two plug-in fields depend on T and are therefore registered on
  // the concrete asset.
  t.template Base<ScriptableData<>>()
      .template Field<&D::_preprocessors>("_preprocessors")
      .template Field<&D::_initialisation>("_initialisation");
  // The cast pins the signature that takes T by value, void(int32_t) for an int asset. Handle
  // values are left out: NodeScriptableData registers its own method under the name SetValue, and
  // adding this one as well would put two on the same type.
  if constexpr (!engine::reflect::detail::IsHandle<T>::value)
    t.template Method<static_cast<void (ScriptableData<T>::*)(T)>(&ScriptableData<T>::SetValue)>("SetValue");
  return t;
}

// The shared half of a typed event's registration. T is read off the m_eventValue field, so
// changing that field's type also changes which ScriptableEvent<T> and which Invoke signature are
// used.
template <class E>
TypeBuilder<E>& EventAsset(TypeBuilder<E>& t) {
  using T = decltype(E::m_eventValue);
  using S = ScriptableEvent<T>;
  // Both overloads go in under the one name Invoke, told apart by whether a value is passed. A
  // bare &S::Invoke would be ambiguous as a template argument, hence the casts. AnyFinite()
  // qualifies the field before it, so keep the two together.
  return t.template Base<BaseScriptableEvent>()
      .template Field<&E::m_eventValue>("m_eventValue")
      .AnyFinite()
      .template Method<static_cast<void (S::*)()>(&S::Invoke)>("Invoke")
      .template Method<static_cast<void (S::*)(const T&)>(&S::Invoke)>("Invoke");
}

// The shared half of a typed data listener. The callbacks are not included, because their number
// differs by type: one for an int, three for a Vec2, four for a Vec3. Each caller chains its own.
template <class L>
TypeBuilder<L>& ValueListener(TypeBuilder<L>& t) {
  return t.template Base<engine::Component>()
      .template Field<&L::m_data>("m_data")
      .Reads()
      .template Field<&L::raiseOnEnable>("raiseOnEnable")
      .template Field<&L::raiseOnSet>("raiseOnSet")
      .template Method<&L::SetData>("SetData");
}

// Needs nothing from L but an m_event field, which is why the listeners for events without a value
// and for raw events can use it as well as the typed ones.
template <class L>
TypeBuilder<L>& EventListener(TypeBuilder<L>& t) {
  return t.template Base<engine::Component>().template Field<&L::m_event>("m_event").Reads();
}

}  // namespace

// The C++ parent is SerialisedDataInitialisation<int32_t>, yet the base named here is
// DataInitialisation<int32_t>: the class between them is not registered, so m_initialValue has to
// be listed again on each concrete initialisation.
void IntInitialisation::Reflect(TypeBuilder<IntInitialisation>& t) {
  t.Base<DataInitialisation<int32_t>>().Field<&IntInitialisation::m_initialValue>("m_initialValue").AnyFinite();
}
void BoolInitialisation::Reflect(TypeBuilder<BoolInitialisation>& t) {
  t.Base<DataInitialisation<bool>>().Field<&BoolInitialisation::m_initialValue>("m_initialValue");
}
// Of the initialisations only the int and float ones add AnyFinite().
void FloatInitialisation::Reflect(TypeBuilder<FloatInitialisation>& t) {
  t.Base<DataInitialisation<float>>().Field<&FloatInitialisation::m_initialValue>("m_initialValue").AnyFinite();
}
void StringInitialisation::Reflect(TypeBuilder<StringInitialisation>& t) {
  t.Base<DataInitialisation<std::string>>().Field<&StringInitialisation::m_initialValue>("m_initialValue");
}
void Vector2Initialisation::Reflect(TypeBuilder<Vector2Initialisation>& t) {
  t.Base<DataInitialisation<Vec2>>().Field<&Vector2Initialisation::m_initialValue>("m_initialValue");
}
void Vector3Initialisation::Reflect(TypeBuilder<Vector3Initialisation>& t) {
  t.Base<DataInitialisation<Vec3>>().Field<&Vector3Initialisation::m_initialValue>("m_initialValue");
}
// The constructor has already put Quat(1, 0, 0, 0) in m_initialValue before any field can be
// written, where the other kinds start from T{}.
void QuaternionInitialisation::Reflect(TypeBuilder<QuaternionInitialisation>& t) {
  t.Base<DataInitialisation<Quat>>().Field<&QuaternionInitialisation::m_initialValue>("m_initialValue");
}

// The Default kinds list no field: m_initialValue belongs to the type named as base, and
// registering it again would only duplicate it.
void DefaultIntInitialisation::Reflect(TypeBuilder<DefaultIntInitialisation>& t) { t.Base<IntInitialisation>(); }
void DefaultBoolInitialisation::Reflect(TypeBuilder<DefaultBoolInitialisation>& t) { t.Base<BoolInitialisation>(); }
void DefaultFloatInitialisation::Reflect(TypeBuilder<DefaultFloatInitialisation>& t) { t.Base<FloatInitialisation>(); }
void DefaultStringInitialisation::Reflect(TypeBuilder<DefaultStringInitialisation>& t) {
  t.Base<StringInitialisation>();
}
void DefaultVector2Initialisation::Reflect(TypeBuilder<DefaultVector2Initialisation>& t) {
  t.Base<Vector2Initialisation>();
}
void DefaultVector3Initialisation::Reflect(TypeBuilder<DefaultVector3Initialisation>& t) {
  t.Base<Vector3Initialisation>();
}
// Its base is QuaternionInitialisation, so the Quat(1, 0, 0, 0) start value holds here too.
void DefaultQuaternionInitialisation::Reflect(TypeBuilder<DefaultQuaternionInitialisation>& t) {
  t.Base<QuaternionInitialisation>();
}

void BoolScriptableData::Reflect(TypeBuilder<BoolScriptableData>& t) {
  ValueAsset(t).Method<&BoolScriptableData::Toggle>("Toggle");
}
// Add and Multiply are passed without a cast, which compiles only while each name has a single
// overload in this class. A second one would need casts like those of FloatScriptableData.
void IntScriptableData::Reflect(TypeBuilder<IntScriptableData>& t) {
  ValueAsset(t).Method<&IntScriptableData::Add>("Add").Method<&IntScriptableData::Multiply>("Multiply");
}
void FloatScriptableData::Reflect(TypeBuilder<FloatScriptableData>& t) {
  // Multiply has a float and an int32_t overload, and each needs its cast to be named. Both are
  // registered under the same name, so a lookup by name alone does not settle which one is meant.
  ValueAsset(t)
      .Method<&FloatScriptableData::Add>("Add")
      .Method<static_cast<void (FloatScriptableData::*)(float)>(&FloatScriptableData::Multiply)>("Multiply")
      .Method<static_cast<void (FloatScriptableData::*)(int32_t)>(&FloatScriptableData::Multiply)>("Multiply");
}
void StringScriptableData::Reflect(TypeBuilder<StringScriptableData>& t) {
  ValueAsset(t)
      .Method<&StringScriptableData::FromObject>("FromObject")
      .Method<&StringScriptableData::Concatenate>("Concatenate");
}
void Vector2ScriptableData::Reflect(TypeBuilder<Vector2ScriptableData>& t) {
  ValueAsset(t)
      .Method<&Vector2ScriptableData::Set>("Set")
      .Method<&Vector2ScriptableData::Add>("Add")
      .Method<&Vector2ScriptableData::Multiply>("Multiply");
}
void Vector3ScriptableData::Reflect(TypeBuilder<Vector3ScriptableData>& t) {
  ValueAsset(t)
      .Method<&Vector3ScriptableData::Set>("Set")
      .Method<&Vector3ScriptableData::Add>("Add")
      .Method<&Vector3ScriptableData::Multiply>("Multiply");
}
// Adds nothing to the shared part, so SetValue is the one method registered on this type itself.
void QuaternionScriptableData::Reflect(TypeBuilder<QuaternionScriptableData>& t) { ValueAsset(t); }
void NodeScriptableData::Reflect(TypeBuilder<NodeScriptableData>& t) {
  // Fills the gap ValueAsset leaves for handle values: the method is SetNode in C++ but is
  // registered as SetValue, the name the other value assets use.
  ValueAsset(t).Method<&NodeScriptableData::SetNode>("SetValue");
}
// Based on engine::Asset directly, since it is not itself a keyed value. Its dataKeys are marked
// as read and written, where the listeners mark their m_data as read only.
void Blackboard::Reflect(TypeBuilder<Blackboard>& t) {
  t.Base<engine::Asset>()
      .Field<&Blackboard::dataKeys>("dataKeys")
      .ReadsAndWrites()
      .Method<&Blackboard::LoadData>("LoadData");
}

// Registered on the base so that an event can be invoked without knowing its value type.
void BaseScriptableEvent::Reflect(TypeBuilder<BaseScriptableEvent>& t) {
  t.Base<ReferenceBase>().Method<&BaseScriptableEvent::Invoke>("Invoke");
}
// Cannot go through EventAsset, which requires an m_eventValue field; an event without a value has
// none, and just one Invoke.
void ScriptableEvent<void>::Reflect(TypeBuilder<ScriptableEvent<void>>& t) {
  t.Base<BaseScriptableEvent>().Method<&ScriptableEvent<void>::Invoke>("Invoke");
}
// The typed events add nothing to the shared part, so a change in EventAsset reaches all seven.
// There is no node event, although there is a node value asset.
void BoolScriptableEvent::Reflect(TypeBuilder<BoolScriptableEvent>& t) { EventAsset(t); }
void IntScriptableEvent::Reflect(TypeBuilder<IntScriptableEvent>& t) { EventAsset(t); }
void FloatScriptableEvent::Reflect(TypeBuilder<FloatScriptableEvent>& t) { EventAsset(t); }
void StringScriptableEvent::Reflect(TypeBuilder<StringScriptableEvent>& t) { EventAsset(t); }
void Vector2ScriptableEvent::Reflect(TypeBuilder<Vector2ScriptableEvent>& t) { EventAsset(t); }
void Vector3ScriptableEvent::Reflect(TypeBuilder<Vector3ScriptableEvent>& t) { EventAsset(t); }
void QuaternionScriptableEvent::Reflect(TypeBuilder<QuaternionScriptableEvent>& t) { EventAsset(t); }

// Besides OnChanged, a bool has a callback for each of its two values, so a scene can react to one
// of them without testing the argument.
void BoolScriptableDataListener::Reflect(TypeBuilder<BoolScriptableDataListener>& t) {
  using L = BoolScriptableDataListener;
  ValueListener(t).Field<&L::OnChanged>("OnChanged").Field<&L::OnTrue>("OnTrue").Field<&L::OnFalse>("OnFalse");
}
void IntScriptableDataListener::Reflect(TypeBuilder<IntScriptableDataListener>& t) {
  ValueListener(t).Field<&IntScriptableDataListener::OnChanged>("OnChanged");
}
void FloatScriptableDataListener::Reflect(TypeBuilder<FloatScriptableDataListener>& t) {
  ValueListener(t).Field<&FloatScriptableDataListener::OnChanged>("OnChanged");
}
void StringScriptableDataListener::Reflect(TypeBuilder<StringScriptableDataListener>& t) {
  ValueListener(t).Field<&StringScriptableDataListener::OnChanged>("OnChanged");
}
void QuaternionScriptableDataListener::Reflect(TypeBuilder<QuaternionScriptableDataListener>& t) {
  ValueListener(t).Field<&QuaternionScriptableDataListener::OnChanged>("OnChanged");
}
void NodeScriptableDataListener::Reflect(TypeBuilder<NodeScriptableDataListener>& t) {
  ValueListener(t).Field<&NodeScriptableDataListener::OnChanged>("OnChanged");
}
// One callback for the whole vector and one per axis; the Vec3 listener follows the same pattern
// with a fourth for Z.
void Vector2ScriptableDataListener::Reflect(TypeBuilder<Vector2ScriptableDataListener>& t) {
  using L = Vector2ScriptableDataListener;
  ValueListener(t)
      .Field<&L::OnChanged>("OnChanged")
      .Field<&L::OnXChanged>("OnXChanged")
      .Field<&L::OnYChanged>("OnYChanged");
}
void Vector3ScriptableDataListener::Reflect(TypeBuilder<Vector3ScriptableDataListener>& t) {
  using L = Vector3ScriptableDataListener;
  ValueListener(t)
      .Field<&L::OnChanged>("OnChanged")
      .Field<&L::OnXChanged>("OnXChanged")
      .Field<&L::OnYChanged>("OnYChanged")
      .Field<&L::OnZChanged>("OnZChanged");
}
// Written out by hand because ValueListener does not fit: this type registers no raiseOnSet and no
// SetData, and it has an m_event next to its m_data. Both of those carry their own Reads(), while
// the flag between them has none.
void RawScriptableDataListener::Reflect(TypeBuilder<RawScriptableDataListener>& t) {
  using L = RawScriptableDataListener;
  t.Base<engine::Component>()
      .Field<&L::m_data>("m_data")
      .Reads()
      .Field<&L::raiseOnEnable>("raiseOnEnable")
      .Field<&L::m_event>("m_event")
      .Reads();
}

void BoolScriptableEventListener::Reflect(TypeBuilder<BoolScriptableEventListener>& t) {
  EventListener(t).Field<&BoolScriptableEventListener::OnInvoked>("OnInvoked");
}
void IntScriptableEventListener::Reflect(TypeBuilder<IntScriptableEventListener>& t) {
  EventListener(t).Field<&IntScriptableEventListener::OnInvoked>("OnInvoked");
}
void FloatScriptableEventListener::Reflect(TypeBuilder<FloatScriptableEventListener>& t) {
  EventListener(t).Field<&FloatScriptableEventListener::OnInvoked>("OnInvoked");
}
void StringScriptableEventListener::Reflect(TypeBuilder<StringScriptableEventListener>& t) {
  EventListener(t).Field<&StringScriptableEventListener::OnInvoked>("OnInvoked");
}
void QuaternionScriptableEventListener::Reflect(TypeBuilder<QuaternionScriptableEventListener>& t) {
  EventListener(t).Field<&QuaternionScriptableEventListener::OnInvoked>("OnInvoked");
}
// The axis callbacks stand beside OnInvoked and do not replace it, so a listener can use the whole
// vector, single components or both.
void Vector2ScriptableEventListener::Reflect(TypeBuilder<Vector2ScriptableEventListener>& t) {
  using L = Vector2ScriptableEventListener;
  EventListener(t)
      .Field<&L::OnInvoked>("OnInvoked")
      .Field<&L::OnInvokedWithX>("OnInvokedWithX")
      .Field<&L::OnInvokedWithY>("OnInvokedWithY");
}
void Vector3ScriptableEventListener::Reflect(TypeBuilder<Vector3ScriptableEventListener>& t) {
  using L = Vector3ScriptableEventListener;
  EventListener(t)
      .Field<&L::OnInvoked>("OnInvoked")
      .Field<&L::OnInvokedWithX>("OnInvokedWithX")
      .Field<&L::OnInvokedWithY>("OnInvokedWithY")
      .Field<&L::OnInvokedWithZ>("OnInvokedWithZ");
}
void ScriptableEventListener::Reflect(TypeBuilder<ScriptableEventListener>& t) {
  EventListener(t).Field<&ScriptableEventListener::OnInvoked>("OnInvoked");
}
// Unlike its data counterpart, the raw event listener fits the shared part.
void RawScriptableEventListener::Reflect(TypeBuilder<RawScriptableEventListener>& t) {
  EventListener(t).Field<&RawScriptableEventListener::OnInvoked>("OnInvoked");
}

// Adds the data bank's types in dependency order, each base before the types that name it. A new
// value type needs entries in several groups: plug-in bases, initialisations, asset, event and
// listeners. Ray-cast hits have a registration function of their own, which keeps the physics
// headers out of here.
void RegisterDataBankTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  using H = engine::Handle<Node>;
  // The names are written by hand and can differ from the C++ ones: DataPreprocessor<Vec2> becomes
  // Vector2DataPreprocessor. Template instances have no plain name of their own, so each needs a
  // distinct string.
  Add<ReferenceBase>(r, "ReferenceBase");
  Add<ScriptableData<>>(r, "ScriptableData");

  // Plug-in bases, one per value type, then the initialisations that hold a value.
  Add<DataPreprocessor<bool>>(r, "BoolDataPreprocessor");
  Add<DataPreprocessor<int32_t>>(r, "IntDataPreprocessor");
  Add<DataPreprocessor<float>>(r, "FloatDataPreprocessor");
  Add<DataPreprocessor<std::string>>(r, "StringDataPreprocessor");
  Add<DataPreprocessor<Vec2>>(r, "Vector2DataPreprocessor");
  Add<DataPreprocessor<Vec3>>(r, "Vector3DataPreprocessor");
  Add<DataPreprocessor<Quat>>(r, "QuaternionDataPreprocessor");
  // Node values travel as handles, so the plug-in is instantiated for H and not for Node itself.
  Add<DataPreprocessor<H>>(r, "NodeDataPreprocessor");
  // These bases are usable as they are: GetInitialValue is not pure and returns T{}, so the int
  // one gives 0 and the string one an empty string.
  Add<DataInitialisation<bool>>(r, "BoolDataInitialisation");
  Add<DataInitialisation<int32_t>>(r, "IntDataInitialisation");
  Add<DataInitialisation<float>>(r, "FloatDataInitialisation");
  Add<DataInitialisation<std::string>>(r, "StringDataInitialisation");
  Add<DataInitialisation<Vec2>>(r, "Vector2DataInitialisation");
  Add<DataInitialisation<Vec3>>(r, "Vector3DataInitialisation");
  Add<DataInitialisation<Quat>>(r, "QuaternionDataInitialisation");
  Add<DataInitialisation<H>>(r, "NodeDataInitialisation");
  // No entry for nodes follows: a node initialisation has only its base in this list, and that
  // base returns an empty handle.
  Add<IntInitialisation>(r, "IntInitialisation");
  Add<BoolInitialisation>(r, "BoolInitialisation");
  Add<FloatInitialisation>(r, "FloatInitialisation");
  Add<StringInitialisation>(r, "StringInitialisation");
  Add<Vector2Initialisation>(r, "Vector2Initialisation");
  Add<Vector3Initialisation>(r, "Vector3Initialisation");
  Add<QuaternionInitialisation>(r, "QuaternionInitialisation");
  // After the plain kinds, because each Default type names one of them as its base.
  Add<DefaultIntInitialisation>(r, "DefaultIntInitialisation");
  Add<DefaultBoolInitialisation>(r, "DefaultBoolInitialisation");
  Add<DefaultFloatInitialisation>(r, "DefaultFloatInitialisation");
  Add<DefaultStringInitialisation>(r, "DefaultStringInitialisation");
  Add<DefaultVector2Initialisation>(r, "DefaultVector2Initialisation");
  Add<DefaultVector3Initialisation>(r, "DefaultVector3Initialisation");
  Add<DefaultQuaternionInitialisation>(r, "DefaultQuaternionInitialisation");

  // The concrete assets come after ScriptableData and the plug-in bases, as their registration
  // refers to both.
  Add<BoolScriptableData>(r, "BoolScriptableData");
  Add<IntScriptableData>(r, "IntScriptableData");
  Add<FloatScriptableData>(r, "FloatScriptableData");
  Add<StringScriptableData>(r, "StringScriptableData");
  Add<Vector2ScriptableData>(r, "Vector2ScriptableData");
  Add<Vector3ScriptableData>(r, "Vector3ScriptableData");
  Add<QuaternionScriptableData>(r, "QuaternionScriptableData");
  Add<NodeScriptableData>(r, "NodeScriptableData");
  Add<Blackboard>(r, "Blackboard");

  Add<BaseScriptableEvent>(r, "BaseScriptableEvent");
  // The event without a value. The typed ScriptableEvent<T> classes are not added; the concrete
  // events below name BaseScriptableEvent as their base instead.
  Add<ScriptableEvent<>>(r, "ScriptableEvent");
  Add<BoolScriptableEvent>(r, "BoolScriptableEvent");
  Add<IntScriptableEvent>(r, "IntScriptableEvent");
  Add<FloatScriptableEvent>(r, "FloatScriptableEvent");
  Add<StringScriptableEvent>(r, "StringScriptableEvent");
  Add<Vector2ScriptableEvent>(r, "Vector2ScriptableEvent");
  Add<Vector3ScriptableEvent>(r, "Vector3ScriptableEvent");
  Add<QuaternionScriptableEvent>(r, "QuaternionScriptableEvent");

  // The listeners derive from engine::Component, which is not added by this function.
  Add<BoolScriptableDataListener>(r, "BoolScriptableDataListener");
  Add<IntScriptableDataListener>(r, "IntScriptableDataListener");
  Add<FloatScriptableDataListener>(r, "FloatScriptableDataListener");
  Add<StringScriptableDataListener>(r, "StringScriptableDataListener");
  Add<QuaternionScriptableDataListener>(r, "QuaternionScriptableDataListener");
  Add<NodeScriptableDataListener>(r, "NodeScriptableDataListener");
  Add<Vector2ScriptableDataListener>(r, "Vector2ScriptableDataListener");
  Add<Vector3ScriptableDataListener>(r, "Vector3ScriptableDataListener");
  Add<RawScriptableDataListener>(r, "RawScriptableDataListener");
  Add<BoolScriptableEventListener>(r, "BoolScriptableEventListener");
  Add<IntScriptableEventListener>(r, "IntScriptableEventListener");
  Add<FloatScriptableEventListener>(r, "FloatScriptableEventListener");
  Add<StringScriptableEventListener>(r, "StringScriptableEventListener");
  Add<QuaternionScriptableEventListener>(r, "QuaternionScriptableEventListener");
  Add<Vector2ScriptableEventListener>(r, "Vector2ScriptableEventListener");
  Add<Vector3ScriptableEventListener>(r, "Vector3ScriptableEventListener");
  // The last two carry no value type in their names: one listens to events without a value, the
  // other is the raw form.
  Add<ScriptableEventListener>(r, "ScriptableEventListener");
  Add<RawScriptableEventListener>(r, "RawScriptableEventListener");
}

}  // namespace Data
