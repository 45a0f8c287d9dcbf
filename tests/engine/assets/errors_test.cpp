/*
 * Feeds the loader broken content and compares its complaints word for word. A table pairs small
 * sets of files with the messages they must give, each made of the file, a JSON pointer to the
 * spot, and the reason; one parameterized test runs the whole table. Every row must also leave no
 * object alive and no asset registered, so a failed load is undone as a whole. The tests after the
 * table cover a missing top-level file, a load ended by an exception, and several errors collected
 * from one file. Small builders produce the deep and the multiplying inputs, which would be
 * unreadable if written out.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

// One row of the table: what to put in the content folder, what to load from it, and what must be
// reported.
struct BadInput {
  // Becomes part of the test's name, so it has to stay unique after characters other than letters
  // and digits are removed.
  const char* name;
  // Path to text. Two markers replace the text: "<folder>" asks for a folder at that path and
  // "<link>target" for a symbolic link. A relative target counts from the link's own folder, so
  // data/a.json holding "<link>a.json" points at itself and loops.
  std::map<std::string, std::string> files;
  std::string load;                 // the file loaded (every asset of it)
  // Compared as a whole, so an extra message, a missing one or a different order fails the row. A
  // mistake in a referenced file is listed under that file alone, with no second message for the
  // scene that refers to it.
  std::vector<std::string> errors;  // exactly these, in this order
};

// GoogleTest finds this overload through the namespace of BadInput. Without it, a parameter would
// be printed as raw bytes.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

// A scene of one node with one Probe whose extra fields are `fields`.
std::string ProbeScene(const std::string& fields, const std::string& node = "") {
  // `fields` gets its leading comma here, while `node` must bring its own, as in R"(, "layer":
  // 40)". Passing "speed": 1e39 yields a component {"type": "Probe", "id": "p", "speed": 1e39}.
  // The fixed id p is what the call rows target as @p, and any other id, such as @q, dangles.
  return R"({"nodes": [{"id": "n", "name": "N")" + node + R"(, "components": [{"type": "Probe", "id": "p")" +
         (fields.empty() ? "" : ", " + fields) + "}]}]}";
}

// Ends in .scene.json because the ending of a path decides how the file is read.
const char* kScene = "scenes/S.scene.json";
// The pointer to the only component that ProbeScene writes. A row appends the rest: kAt + "v3/1:
// ..." is the second number of v3, as list positions count from 0. It is a std::string so that
// rows can join literals to it with +.
const std::string kAt = "scenes/S.scene.json: /nodes/0/components/0/";

// Children nested `depth` deep under one root node.
std::string DeepScene(int depth) {
  // `depth` counts the root as well: DeepScene(1) is {"nodes": [{"children": []}]}, a single node
  // with an empty list. All the openings are written first and then as many closings, so the text
  // stays valid JSON at any depth and building it needs no recursion.
  std::string s = R"({"nodes": [)";
  for (int i = 0; i < depth; ++i) s += R"({"children": [)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

// T0 holds two T1, each T1 two T2, ... `levels` deep: the count doubles at each level.
std::map<std::string, std::string> FanOut(int levels) {
  // The files grow by one per level while the instances double. FanOut(40) is 41 short files, yet
  // building T0 in full would take 2^40, about 10^12, copies of the last one. A limit on file size
  // or file count would not notice this, which is why the loader is expected to count what it
  // builds.
  std::map<std::string, std::string> files;
  // Each file has one root with two children, both instances of the next file, so the pointers
  // /children/0 and /children/1 tell the two apart in the messages.
  for (int i = 0; i < levels; ++i)
    files["templates/T" + std::to_string(i) + ".template.json"] =
        R"({"nodes": [{"children": [{"template": "templates/T)" + std::to_string(i + 1) +
        R"(.template.json"}, {"template": "templates/T)" + std::to_string(i + 1) + R"(.template.json"}]}]})";
  // A single empty node that instantiates nothing closes the series, so the set holds no missing
  // file and no cycle. Depth and size are then the only things to complain about.
  files["templates/T" + std::to_string(levels) + ".template.json"] = R"({"nodes": [{}]})";
  return files;
}

// T0 instantiates T1, which instantiates T2, ... `length` files.
std::map<std::string, std::string> Chain(int length) {
  // Unlike FanOut, each file holds a single instance, so the node count stays tiny and the limit
  // on files inside each other is tested by itself. C0 to C31 are 32 files; C32 would be the 33rd
  // and is refused, with the message placed in C31, where the reference stands.
  std::map<std::string, std::string> files;
  for (int i = 0; i < length; ++i)
    files["templates/C" + std::to_string(i) + ".template.json"] =
        R"({"nodes": [{"template": "templates/C)" + std::to_string(i + 1) + R"(.template.json"}]})";
  // Ends the chain with a file that would load. With a length of 40 it lies beyond the limit, so
  // the refusal at C32 comes first.
  files["templates/C" + std::to_string(length) + ".template.json"] = R"({"nodes": [{}]})";
  return files;
}

// Spells out long JSON pointers, such as the 63 steps of /children/0 in the first row.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Several rows differ only in which check answers first. For `count`, 3000000000 does not fit 32
// bits and is refused for that, while 2147483647 fits and is refused by the field's registered
// range of -1000..1000000. In the same way 1e39 is too big for a float, but 100000000 is a good
// float that lies outside 0..1000000. A change in the order of these checks changes the messages
// and breaks the rows.
std::vector<BadInput> Cases() {
  // The 63 steps in the first row follow from the limit of 128. The file's outer object is level
  // 1, the nodes array 2 and /nodes/0 level 3; each /children/0 adds an array and an object. After
  // k steps the level is 3 + 2k, so 62 steps give 127 and 63 give 129, the first object past the
  // limit. In the fan-out row both children of T31 are reported, since loading goes on after an
  // error, until the limit on built nodes ends it in T15.
  return {
      // Hostile input: limits, duplicates, numbers that do not fit, files that are not files.
      {"ChildrenNestedTensOfThousandsDeep",
       {{kScene, DeepScene(30000)}},
       kScene,
       {"scenes/S.scene.json: /nodes/0" + Repeat("/children/0", 63) + ": nested deeper than 128 objects and arrays"}},
      {"TemplatesFanningOutFortyDeep",
       FanOut(40),
       "templates/T0.template.json",
       {"templates/T31.template.json: /nodes/0/children/0/template: 'templates/T32.template.json' is reached through "
        "more than 32 files inside each other",
        "templates/T31.template.json: /nodes/0/children/1/template: 'templates/T32.template.json' is reached through "
        "more than 32 files inside each other",
        "templates/T15.template.json: /nodes/0/children/1/template: this load would build more than 200000 nodes and "
        "components (templates instantiated inside each other multiply)"}},
      {"TemplatesRequiredInsideEachOtherFortyFilesDeep",
       Chain(40),
       "templates/C0.template.json",
       {"templates/C31.template.json: /nodes/0/template: 'templates/C32.template.json' is reached through more than 32 "
        "files inside each other"}},
      {"DuplicateKeyInAnObject",
       {{"data/a.json", R"({"type": "Bank", "value": 1, "value": 2})"}},
       "data/a.json",
       {"data/a.json: /value: the key 'value' is given twice in this object (only one may stand)"}},
      {"DuplicateAssetNameInAFile",
       {{"data/a.json", R"({"assets": {"x": {"type": "Bank"}, "y": {"type": "Bank"}, "x": {"type": "Bank"}}})"}},
       "data/a.json",
       {"data/a.json: /assets/x: the key 'x' is given twice in this object (only one may stand)"}},
      {"DuplicateKeyDeepInAList",
       {{kScene, ProbeScene(R"("shakes": [{"strength": 1}, {"strength": 1, "strength": 2}])")}},
       kScene,
       {kAt + "shakes/1/strength: the key 'strength' is given twice in this object (only one may stand)"}},
      {"FiniteNumberTooBigForAFloat",
       {{kScene, ProbeScene(R"("speed": 1e39)")}},
       kScene,
       {kAt + "speed: the number 1e39 does not fit a 32-bit float (at most about 3.4e38 either way)"}},
      {"NumberBeyondADouble",
       {{kScene, ProbeScene(R"("v3": [0, -1e400, 0])")}},
       kScene,
       {kAt + "v3/1: the number -1e400 does not fit a 32-bit float (at most about 3.4e38 either way)"}},
      {"FolderWhereASceneIsExpected", {{kScene, "<folder>"}}, kScene, {"scenes/S.scene.json: is a folder, not a file"}},
      {"ReferenceToAFolder",
       {{kScene, ProbeScene(R"("bank": "data/a.json")")}, {"data/a.json", "<folder>"}},
       kScene,
       {kAt + "bank: 'data/a.json' is a folder, not a file"}},
      {"SymbolicLinkThatLoops",
       {{kScene, ProbeScene(R"("bank": "data/a.json")")}, {"data/a.json", "<link>a.json"}},
       kScene,
       {kAt + "bank: 'data/a.json' is a symbolic link that loops"}},
      {"SymbolicLinkOutOfTheContentFolder",
       {{kScene, ProbeScene(R"("bank": "data/a.json")")}, {"data/a.json", "<link>/proc/self/status"}},
       kScene,
       {kAt + "bank: 'data/a.json' leads out of the content folder through a symbolic link"}},
      {"SymbolicLinkToNothing",
       {{kScene, ProbeScene(R"("bank": "data/a.json")")}, {"data/a.json", "<link>gone.json"}},
       kScene,
       {kAt + "bank: 'data/a.json' is a symbolic link to nothing"}},
      {"AbsolutePath",
       {{kScene, ProbeScene(R"("bank": "/etc/passwd")")}},
       kScene,
       {kAt + "bank: '/etc/passwd' is not a content path (use forward slashes, relative to the content folder)"}},
      // Ordinary mistakes.
      {"UnknownComponentType",
       {{kScene, R"({"nodes": [{"components": [{"type": "Nope"}]}]})"}},
       kScene,
       {"scenes/S.scene.json: /nodes/0/components/0/type: unknown type 'Nope'"}},
      {"AssetTypeAsAComponent",
       {{kScene, R"({"nodes": [{"components": [{"type": "Bank"}]}]})"}},
       kScene,
       {"scenes/S.scene.json: /nodes/0/components/0/type: 'Bank' is not a component type"}},
      {"UnknownField",
       {{kScene, ProbeScene(R"("sped": 1)")}},
       kScene,
       {kAt + "sped: 'Probe' has no field 'sped' (did you mean 'speed'?)"}},
      {"WrongKindForAFloat",
       {{kScene, ProbeScene(R"("speed": "fast")")}},
       kScene,
       {kAt + "speed: expected a number, got a string"}},
      {"FractionForAnInt",
       {{kScene, ProbeScene(R"("count": 1.5)")}},
       kScene,
       {kAt + "count: expected an integer, got a number"}},
      {"CountPastItsRegisteredRange",
       {{kScene, ProbeScene(R"("count": 2147483647)")}},
       kScene,
       {kAt + "count: 2147483647 is outside -1000..1000000"}},
      {"RatePastItsRegisteredRange",
       {{kScene, ProbeScene(R"("speed": 100000000)")}},
       kScene,
       {kAt + "speed: 100000000 is outside 0..1000000"}},
      {"FractionPastItsRange", {{kScene, ProbeScene(R"("share": 1.5)")}}, kScene, {kAt + "share: 1.5 is outside 0..1"}},
      {"NumberBelowAnOpenRange",
       {{kScene, ProbeScene(R"("lives": 0)")}},
       kScene,
       {kAt + "lives: 0 is below 1, the least this field takes"}},
      {"ListWithTooFewItems",
       {{kScene, ProbeScene(R"("few": [])")}},
       kScene,
       {kAt + "few: holds 0 item(s); it takes 1 to 3"}},
      {"ListWithTooManyItems",
       {{kScene, ProbeScene(R"("few": [1, 2, 3, 4])")}},
       kScene,
       {kAt + "few: holds 4 item(s); it takes 1 to 3"}},
      {"TemplateOfTheWrongKind",
       {{kScene, ProbeScene(R"("marked": "templates/T.template.json")")},
        {"templates/T.template.json", R"({"nodes": [{"components": [{"type": "Probe"}]}]})"}},
       kScene,
       {kAt + "marked: 'templates/T.template.json' is not a template with a 'Marker' on its root, which this field "
              "takes"}},
      {"AssetWhereATemplateOfAKindIsExpected",
       {{kScene, ProbeScene(R"("marked": "data/a.json")")}, {"data/a.json", R"({"type": "Bank"})"}},
       kScene,
       {kAt + "marked: 'data/a.json' is 'Bank', expected the field's type"}},
      {"IntOutOfRange",
       {{kScene, ProbeScene(R"("count": 3000000000)")}},
       kScene,
       {kAt + "count: 3000000000 does not fit a 32-bit integer"}},
      {"UnknownEnumerator",
       {{kScene, ProbeScene(R"("mood": "Happy")")}},
       kScene,
       {kAt + "mood: 'Mood' has no value \"Happy\" (expected one of: Calm, Angry)"}},
      {"VectorOfTheWrongLength",
       {{kScene, ProbeScene(R"("v3": [1, 2])")}},
       kScene,
       {kAt + "v3: expected an array of 3 numbers [x, y, z], got an array"}},
      {"WrongKindInAList",
       {{kScene, ProbeScene(R"("numbers": [1, "two", 3])")}},
       kScene,
       {kAt + "numbers/1: expected an integer, got a string"}},
      {"UnknownFieldInARecord",
       {{kScene, ProbeScene(R"("shakes": [{"strength": 1}, {"strenght": 2}])")}},
       kScene,
       {kAt + "shakes/1/strenght: 'Shake' has no field 'strenght' (did you mean 'strength'?)"}},
      {"DanglingLocalReference",
       {{kScene, ProbeScene(R"("peer": "@nobody")")}},
       kScene,
       {kAt + "peer: no node or component with id 'nobody' in this file"}},
      {"NodeWithoutAComponentOfTheType",
       {{kScene, R"({"nodes": [{"id": "m", "components": [{"type": "Marker"}]},
                               {"components": [{"type": "Probe", "peer": "@m"}]}]})"}},
       kScene,
       {"scenes/S.scene.json: /nodes/1/components/0/peer: the node '@m' has no component of type 'Probe'"}},
      {"MissingReferencedFile",
       {{kScene, ProbeScene(R"("bank": "data/missing.json")")}},
       kScene,
       {kAt + "bank: 'data/missing.json' not found"}},
      {"MissingSubAsset",
       {{kScene, ProbeScene(R"("bank": "data/bank.json#nope")")},
        {"data/bank.json", R"({"assets": {"yes": {"type": "Bank"}}})"}},
       kScene,
       {kAt + "bank: 'data/bank.json' has no asset named 'nope'"}},
      {"SubAssetFileWithoutAName",
       {{kScene, ProbeScene(R"("bank": "data/bank.json")")},
        {"data/bank.json", R"({"assets": {"yes": {"type": "Bank"}}})"}},
       kScene,
       {kAt + "bank: 'data/bank.json' holds several assets: name one with \"data/bank.json#name\""}},
      {"AssetOfTheWrongType",
       {{kScene, ProbeScene(R"("bank": "templates/T.template.json")")},
        {"templates/T.template.json", R"({"nodes": [{"name": "T"}]})"}},
       kScene,
       {kAt + "bank: 'templates/T.template.json' is a template, expected 'Bank'"}},
      {"ErrorInAReferencedFileIsNamedWithThatFile",
       {{kScene, ProbeScene(R"("bank": "data/a.json")")}, {"data/a.json", R"({"type": "Bank", "valu": 1})"}},
       kScene,
       {"data/a.json: /valu: 'Bank' has no field 'valu' (did you mean 'value'?)"}},
      {"MethodNotFound",
       {{kScene, ProbeScene(R"("onPing": [{"target": "@p", "method": "Pong"}])")}},
       kScene,
       {kAt + "onPing/0/method: Probe has no method 'Pong'"}},
      {"MethodTakesAnotherArgument",
       {{kScene, ProbeScene(R"("onCount": [{"target": "@p", "method": "SetText"}])")}},
       kScene,
       {kAt + "onCount/0/method: Probe.SetText takes string, but the call passes int"}},
      {"ConstantOfTheWrongKind",
       {{kScene, ProbeScene(R"("onPing": [{"target": "@p", "method": "Add", "constant": {"float": 1.5}}])")}},
       kScene,
       {kAt + "onPing/0/method: Probe.Add takes int, but the call passes float"}},
      {"UnknownConstantKind",
       {{kScene, ProbeScene(R"("onPing": [{"target": "@p", "method": "Add", "constant": {"long": 1}}])")}},
       kScene,
       {kAt + "onPing/0/constant/long: unknown constant kind 'long' (expected bool, int, float, string, vector2, "
              "vector3, rotation, colour or object)"}},
      {"DanglingCallTarget",
       {{kScene, ProbeScene(R"("onPing": [{"target": "@q", "method": "Ping"}])")}},
       kScene,
       {kAt + "onPing/0/target: no node or component with id 'q' in this file"}},
      {"RecordOfTheWrongBase",
       {{kScene, ProbeScene(R"("behaviour": {"type": "Shake"})")}},
       kScene,
       {kAt + "behaviour/type: 'Shake' is not a record derived from 'Behaviour'"}},
      {"PolymorphicRecordWithoutType",
       {{kScene, ProbeScene(R"("behaviours": [{"weight": 1}])")}},
       kScene,
       {kAt + "behaviours/0: this record needs a \"type\" (a registered type derived from 'Behaviour')"}},
      {"LayerOutOfRange",
       {{kScene, ProbeScene("", R"(, "layer": 40)")}},
       kScene,
       {"scenes/S.scene.json: /nodes/0/layer: layer 40 is outside 0..31"}},
      {"UnknownNodeKey",
       {{kScene, ProbeScene("", R"(, "colour": 1)")}},
       kScene,
       {"scenes/S.scene.json: /nodes/0/colour: unknown key 'colour' on a node (expected id, name, tag, layer, active, "
        "transform, components, children, template, overrides)"}},
      {"DuplicateId",
       {{kScene, R"({"nodes": [{"id": "a"}, {"id": "a"}]})"}},
       kScene,
       {"scenes/S.scene.json: /nodes/1/id: the id 'a' is used twice in this file"}},
      {"TemplateWithTwoRoots",
       {{"templates/T.template.json", R"({"nodes": [{}, {}]})"}},
       "templates/T.template.json",
       {"templates/T.template.json: /nodes: a template file holds exactly one root node (found 2)"}},
      {"TemplateInstantiatingItself",
       {{"templates/T.template.json", R"({"nodes": [{"children": [{"template": "templates/T.template.json"}]}]})"}},
       "templates/T.template.json",
       {"templates/T.template.json: /nodes/0/children/0/template: 'templates/T.template.json' instantiates itself "
        "(templates/T.template.json -> templates/T.template.json)"}},
      {"InstanceOfAnAssetFile,",
       {{kScene, R"({"nodes": [{"template": "data/a.json"}]})"}, {"data/a.json", R"({"type": "Bank"})"}},
       kScene,
       {"scenes/S.scene.json: /nodes/0/template: 'data/a.json' is not a template file (*.template.json)"}},
      {"ReferenceToASceneFile",
       {{"data/a.json", R"({"type": "Bank", "other": "scenes/S.scene.json"})"}, {kScene, R"({"nodes": []})"}},
       "data/a.json",
       {"data/a.json: /other: 'scenes/S.scene.json' is a scene file and cannot be referenced"}},
      {"UnknownAssetType",
       {{"data/a.json", R"({"type": "Nope"})"}},
       "data/a.json",
       {"data/a.json: /type: unknown type 'Nope'"}},
      {"ComponentTypeAsAnAsset",
       {{"data/a.json", R"({"type": "Probe"})"}},
       "data/a.json",
       {"data/a.json: /type: 'Probe' is not an asset type"}},
      {"AssetFileWithNeitherTypeNorAssets",
       {{"data/a.json", R"({"value": 1})"}},
       "data/a.json",
       {"data/a.json: expected \"type\" (a file of one asset) or \"assets\" (a file of named sub-assets)"}},
      {"InvalidJson",
       {{"data/a.json", "{\"type\": \"Bank\",,}"}},
       "data/a.json",
       {"data/a.json: invalid JSON: parse error at line 1, column 17: syntax error while parsing object key - "
        "unexpected ','; expected string literal"}},
      {"LocalReferenceInAnAssetFile",
       {{"data/a.json", R"({"type": "Bank", "onRaise": [{"target": "@x", "method": "Raise"}]})"}},
       "data/a.json",
       {"data/a.json: /onRaise/0/target: '@x': a local reference can only be used in a scene or template file"}},
      {"OverrideOfAnUnknownInnerId",
       {{kScene, R"({"nodes": [{"template": "templates/T.template.json", "overrides": {"nope": {"count": 1}}}]})"},
        {"templates/T.template.json", R"({"nodes": [{"components": [{"type": "Probe", "id": "p"}]}]})"}},
       kScene,
       {"scenes/S.scene.json: /nodes/0/overrides/nope: the template has no node or component with id 'nope'"}},
  };
}

// Its tests take one table row each as their parameter.
class BadInputTest : public testing::TestWithParam<BadInput> {
 protected:
  // Needed before any row loads: without the registered types, every row that names one would fail
  // with "unknown type" instead of its own message.
  static void SetUpTestSuite() { RegisterTestTypes(); }
};

TEST_P(BadInputTest, GivesItsExactErrorWithFileAndPointerAndLeavesNothingBehind) {
  const BadInput& c = GetParam();
  TempContent content;
  // Make is used here and not Write, because the text may be one of the <folder> or <link>
  // markers.
  for (auto& [path, text] : c.files) content.Make(path, text);
  // The count covers the whole process, so it is taken as a baseline just before the load instead
  // of being expected to be zero.
  size_t live = Object::LiveCount();
  std::vector<LoadError> errors;
  {
    // The checks run while the database is still alive. After its destruction, an asset wrongly
    // kept by the failed load could already be released, and the count would look right.
    AssetDatabase db(content.Root());
    // Loads every asset in the file, so rows with several named assets need not pick one.
    EXPECT_FALSE(db.LoadFile(c.load, &errors));
    EXPECT_EQ(Object::LiveCount(), live);
    // Holds for referenced files too: an asset that loaded well for the sake of a failing scene is
    // not kept.
    EXPECT_TRUE(db.Assets().empty());
  }
  std::vector<std::string> got;
  // ToString puts the file, the pointer and the message into one line, so a failed comparison
  // shows readable text and one check covers all three parts.
  for (auto& e : errors) got.push_back(e.ToString());
  EXPECT_EQ(got, c.errors);
}

// The lambda turns each row's name into the suffix of its test, so a failure names the row and not
// just its index.
INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, testing::ValuesIn(Cases()), [](const auto& info) {
  std::string n = info.param.name;
  // GoogleTest accepts only letters, digits and underscores in a parameter name, so anything else
  // is dropped: "InstanceOfAnAssetFile," loses its comma. The cast matters because isalnum is
  // undefined for negative char values.
  std::erase_if(n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
  return n;
});

TEST(BadInputFileTest, AMissingTopLevelFileNamesTheContentFolder) {
  // A plain TEST has no suite set-up of its own, and this one may be run alone.
  RegisterTestTypes();
  TempContent content;
  AssetDatabase db(content.Root());
  std::vector<LoadError> errors;
  EXPECT_EQ(db.Load("data/none.json", &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "data/none.json");
  // The whole file is missing, so there is no place inside it to point to and the pointer stays
  // empty.
  EXPECT_EQ(errors[0].pointer, "");
  // Adds the folder that was searched, which shows at once when the content root is the wrong one.
  // A missing file named by a reference gives the shorter "not found" at the place of the
  // reference instead.
  EXPECT_EQ(errors[0].message, "file not found (under '" + content.Root().string() + "')");
}

// A component whose constructor throws: a load it is in ends by exception.
struct Exploding : Component {
  // Throws while the object is being constructed, at a point where the load already has work in
  // progress that must be undone.
  Exploding() { throw std::runtime_error("boom"); }
  // Registers no fields; only the type name is needed for a scene to ask for this component.
  static void Reflect(reflect::TypeBuilder<Exploding>&) {}
};

TEST(BadInputFileTest, ALoadEndedByAnExceptionLeavesNothingHalfBuilt) {
  RegisterTestTypes();
  // Added here because only this test uses the type. It has to happen before the load, or the
  // scene would give an "unknown type" error and nothing would be thrown.
  reflect::Add<Exploding>(reflect::Registry::Get(), "Exploding");
  TempContent content;
  content.Write("data/a.json", R"({"type": "Bank", "value": 1})");
  // The Probe and the bank it refers to are both valid and share the load with the component that
  // throws, so undoing has to cover a component, its node and an asset from another file.
  content.Write(kScene,
                R"({"nodes": [{"components": [{"type": "Probe", "bank": "data/a.json"}, {"type": "Exploding"}]}]})");
  // Taken before the database exists, as the baseline for what the failed load must return to.
  size_t live = Object::LiveCount();
  AssetDatabase db(content.Root());
  std::vector<LoadError> errors;
  // The exception must reach the caller as it is; it is not turned into a LoadError.
  EXPECT_THROW(db.LoadFile(kScene, &errors), std::runtime_error);
  EXPECT_EQ(Object::LiveCount(), live);
  // The bank's own file is fine, but it came in with a load that failed, so it must not stay
  // registered.
  EXPECT_EQ(db.Find("data/a.json"), nullptr);
  // Nothing of the first try stands in the way of the next.
  content.Write(kScene, R"({"nodes": [{"components": [{"type": "Probe", "bank": "data/a.json"}]}]})");
  // Uses the same database and the same path on purpose. A leftover mark that the scene or the
  // bank is still being loaded would make this second try fail or return something unfinished.
  EXPECT_TRUE(db.LoadFile(kScene, &errors)) << FormatErrors(errors);
  EXPECT_NE(db.Find("data/a.json"), nullptr);
}

TEST(BadInputFileTest, EveryErrorOfAFileIsReportedNotJustTheFirst) {
  RegisterTestTypes();
  TempContent content;
  // Four mistakes in two nodes: two values of the wrong kind, a misspelt field and an unknown
  // component type. Stopping at any of them would hide the rest.
  content.Write(kScene, R"({"nodes": [{"components": [{"type": "Probe", "speed": "x", "count": "y", "sped": 1}]},
                                      {"components": [{"type": "Nope"}]}]})");
  AssetDatabase db(content.Root());
  std::vector<LoadError> errors;
  EXPECT_FALSE(db.LoadFile(kScene, &errors));
  // The order is part of the check. The unknown type in the second node comes before the field
  // errors of the first, and those follow the field names, count, sped, speed, although the file
  // has them as speed, count, sped.
  EXPECT_EQ(FormatErrors(errors), "scenes/S.scene.json: /nodes/1/components/0/type: unknown type 'Nope'\n" + kAt +
                                      "count: expected an integer, got a string\n" + kAt +
                                      "sped: 'Probe' has no field 'sped' (did you mean 'speed'?)\n" + kAt +
                                      "speed: expected a number, got a string");
}

}  // namespace
