// What --validate finds across files with the game's checks: keys and events that
// content listens to and nothing writes or raises, named state events of states or
// machines that do not exist, bound methods a target lacks, paths that name nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "engine/assets/validate.h"
#include "game/game.h"

namespace {

struct Case {
  // Describes the case in a failing test's output, both as the printed parameter and as the
  // message of the expectation.
  const char* what;
  // Maps a path below the content root to the file's text. References inside the text take the
  // form "data/bank.json#flag", or "#Menu" for an asset of the same file.
  std::map<std::string, std::string> files;
  // An empty list means the content must pass without any message.
  std::vector<std::string> errors;  // the lines printed before the summary
};

// GoogleTest finds this function by its name and the parameter type, and uses it to print a case.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The states and the flag every case may use.
const char* kBank = R"({"assets": {
  "flag": {"type": "BoolScriptableData"},
  "Menu": {"type": "State"},
  "Flow": {"type": "StateMachineDescription", "_startingState": "#Menu"},
  "ping": {"type": "ScriptableEvent"}
}})";

class WiringChecks : public testing::TestWithParam<Case> {
 protected:
  // The process id keeps test processes that run at the same time out of each other's files. Cases
  // within one process share the directory, so it has to be emptied between them.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("rs_wiring_" + std::to_string(::getpid()));
  // The destructor runs after a failed expectation too, so no content stays behind in the
  // temporary directory.
  ~WiringChecks() override { std::filesystem::remove_all(root); }
};

TEST_P(WiringChecks, ReportsEachFaultAsFilePointerMessage) {
  const Case& c = GetParam();
  // Clears whatever an earlier run may have left under the same process id; a stray file would be
  // validated along with the case.
  std::filesystem::remove_all(root);
  // The parameter is const, so the shared bank file is added to a copy.
  std::map<std::string, std::string> files = c.files;
  // emplace leaves an existing entry alone, so a case that brings its own data/bank.json would
  // keep it.
  files.emplace("data/bank.json", kBank);
  for (auto& [path, text] : files) {
    // An output stream creates the file but not the directories above it.
    std::filesystem::create_directories((root / path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before validation reads it.
    std::ofstream(root / path) << text;
  }
  std::ostringstream out;
  // The game's registration function is passed in so that the validator knows types such as
  // SniperControls and UIScreenInput, which the cases use.
  engine::ValidateContent(root, out, Game::RegisterGameTypes);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  // Keeps the messages and drops the summary line, recognised by its wording, so that cases need
  // not state how many files were checked.
  for (std::string line; std::getline(in, line);)
    if (line.find("content file(s) checked") == std::string::npos) lines.push_back(line);
  // The comparison is exact in text and in order. In the case with two messages OnNopeTransition
  // is expected before OnPlayEnter, although the file lists them the other way round.
  EXPECT_EQ(lines, c.errors) << c.what;
}

// Many cases come in pairs: a listener on `flag` or `ping` with nothing behind it, and the same
// listener once something writes or raises it. Values match by name across files, so writing
// "flag" through data/more.json counts, while "flagg" does not. The field decides the role, not
// the component: SniperControls reads isTouchingScreen but writes isSniping. Event names are
// checked against the content: OnMenuEnter and OnFlowTransition fit the state Menu and the machine
// Flow of the shared bank, whereas Play and Nope do not exist.
INSTANTIATE_TEST_SUITE_P(
    Table, WiringChecks,
    testing::Values(
        Case{"a value listened to that nothing writes",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "BoolScriptableDataListener", "m_data": "data/bank.json#flag"}]}]})"}},
             {"scenes/A.scene.json: /nodes/0/components/0 (BoolScriptableDataListener)/m_data: the value 'flag' is "
              "listened to here, but nothing "
              "writes it (no content refers to it otherwise, it has no initial value, and the game writes no value of "
              "that name)"}},
        Case{"the same value written by a component's field, in another file, through another asset of its name",
             {{"data/more.json", R"({"assets": {"flag": {"type": "BoolScriptableData"}}})"},
              {"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "BoolScriptableDataListener", "m_data": "data/bank.json#flag"},
                {"type": "UIScreenInput", "isTouchingScreen": "data/more.json#flag"}]}]})"}},
             {}},
        Case{"a typo in the writer's key leaves the listened one unwritten",
             {{"data/more.json", R"({"assets": {"flagg": {"type": "BoolScriptableData"}}})"},
              {"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "BoolScriptableDataListener", "m_data": "data/bank.json#flag"},
                {"type": "UIScreenInput", "isTouchingScreen": "data/more.json#flagg"}]}]})"}},
             {"scenes/A.scene.json: /nodes/0/components/0 (BoolScriptableDataListener)/m_data: the value 'flag' is "
              "listened to here, but nothing "
              "writes it (no content refers to it otherwise, it has no initial value, and the game writes no value of "
              "that name)"}},
        Case{"a component that only reads a value is no writer of it, listener or not",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "SniperControls", "isTouchingScreen": "data/bank.json#flag"}]}]})"}},
             {"scenes/A.scene.json: /nodes/0/components/0 (SniperControls)/isTouchingScreen: the value 'flag' is "
              "listened to here, but "
              "nothing writes it (no content refers to it otherwise, it has no initial value, and the game writes no "
              "value of that name)"}},
        Case{"a component that writes a value is its writer, listener or not",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "BoolScriptableDataListener", "m_data": "data/bank.json#flag"},
                {"type": "SniperControls", "isSniping": "data/bank.json#flag"}]}]})"}},
             {}},
        Case{"a value with an initial value is written when it loads",
             {{"data/start.json", R"({"assets": {"lives": {"type": "IntScriptableData",
                "_initialisation": {"type": "LoadIntFromSettings", "key": "lives", "m_initialValue": 3}}}})"},
              {"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "IntScriptableDataListener", "m_data": "data/start.json#lives"}]}]})"}},
             {}},
        Case{
            "a transition condition on a value nothing writes",
            {{"data/machine.json", R"({"assets": {"Game": {"type": "State"}, "M": {"type": "StateMachineDescription",
                "_startingState": "data/bank.json#Menu", "_stateTransitions": [{"startState": "data/bank.json#Menu",
                "endState": "#Game", "transitionConditions": [{"type": "BoolConditionData",
                "m_Data": "data/bank.json#flag"}]}]}}})"}},
            {"data/machine.json: /assets/M/_stateTransitions/0/transitionConditions/0/m_Data: the value 'flag' is "
             "listened to here, but nothing writes it (no content refers to it otherwise, it has no initial value, and "
             "the game writes no value of that name)"}},
        Case{"an event listened to that nothing raises",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "ScriptableEventListener", "m_event": "data/bank.json#ping"}]}]})"}},
             {"scenes/A.scene.json: /nodes/0/components/0 (ScriptableEventListener)/m_event: the event 'ping' is "
              "listened to here, but nothing "
              "raises it (no content refers to it otherwise, and the game raises no event of that name)"}},
        Case{"an event raised by an inspector-bound call",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "ScriptableEventListener", "m_event": "data/bank.json#ping"},
                {"type": "Button", "onClick": [{"target": "data/bank.json#ping", "method": "Invoke", "mode": "none"}]}]}]})"}},
             {}},
        Case{"a state's named events are raised by the state machine",
             {{"data/named.json", R"({"assets": {"OnMenuEnter": {"type": "StringScriptableEvent"},
                "OnFlowTransition": {"type": "StringScriptableEvent"}}})"},
              {"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "StringScriptableEventListener", "m_event": "data/named.json#OnMenuEnter"},
                {"type": "StringScriptableEventListener", "m_event": "data/named.json#OnFlowTransition"}]}]})"}},
             {}},
        Case{"a named state event of a state or machine that does not exist",
             {{"data/named.json", R"({"assets": {"OnMenuExit": {"type": "StringScriptableEvent"},
                "OnPlayEnter": {"type": "StringScriptableEvent"}, "OnNopeTransition": {"type": "StringScriptableEvent"}}})"}},
             {"data/named.json: /assets/OnNopeTransition: the event 'OnNopeTransition' is a state machine's transition "
              "event, but no state machine is named 'Nope'",
              "data/named.json: /assets/OnPlayEnter: the event 'OnPlayEnter' is a state's entry or exit event, but no "
              "state is named 'Play'"}},
        Case{"a bound method the target does not have",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "Button", "onClick": [{"target": "data/bank.json#ping", "method": "Invok", "mode": "none"}]}]}]})"}},
             {"scenes/A.scene.json: /nodes/0/components/0 (Button)/onClick/0/method: ScriptableEvent has no method "
              "'Invok'"}},
        Case{"an asset path that names nothing",
             {{"scenes/A.scene.json", R"({"nodes": [{"components": [
                {"type": "UIScreenInput", "isTouchingScreen": "data/bank.json#flg"}]}]})"}},
             {"scenes/A.scene.json: /nodes/0/components/0 (UIScreenInput)/isTouchingScreen: 'data/bank.json' has no "
              "asset named 'flg' (did you mean 'flag' or 'Flow'?)"}}));

}  // namespace
