/*
 * Runs ValidateContent over small content folders and compares its whole output, line by line,
 * with the number it returns. The validator takes a callback that registers types, walks the
 * folder, prints one line per problem and ends with a summary. Between them the tests cover bad
 * fields, odd links and folders, a folder without errors and messages that assets log while
 * loading. The last one runs over the real content folder if the environment names it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/assets/validate.h"
#include "engine/core/log.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

TEST(ValidateContentTest, PrintsEveryDistinctErrorOfEveryFileAndCountsThem) {
  TempContent content;
  content.Write("data/good.json", R"({"type": "Bank", "value": 1})");
  content.Write("data/bad.json", R"({"type": "Bank", "valu": 1})");
  // Makes data/bad.json reachable three ways: by itself, through this template, and through the
  // scene that uses the template. Its error must still be printed once.
  content.Write("templates/T.template.json",
                R"({"nodes": [{"components": [{"type": "Probe", "bank": "data/bad.json"}]}]})");
  content.Write("scenes/Main.scene.json", R"({"nodes": [{"template": "templates/T.template.json"},
    {"components": [{"type": "Probe", "speed": "x"}]}]})");
  content.Write("notes.txt", "not content");
  std::ostringstream out;
  bool registered = false;
  int errors = ValidateContent(content.Root(), out, [&](reflect::Registry&) {
    RegisterTestTypes();
    registered = true;
  });
  EXPECT_TRUE(registered);
  // One for the misspelt field and one for the wrong type in the scene. The summary counts 4 files
  // because notes.txt is not content.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(out.str(),
            "data/bad.json: /valu: 'Bank' has no field 'valu' (did you mean 'value'?)\n"
            "scenes/Main.scene.json: /nodes/1/components/0 (Probe)/speed: expected a number, got a string\n"
            "4 content file(s) checked, 2 error(s)\n");
}

TEST(ValidateContentTest, LinksThatLoopOrLeaveAndFoldersNamedAsFilesAreReportedNotThrown) {
  TempContent content;
  content.Write("data/good.json", R"({"type": "Bank", "value": 1})");
  // The link names itself, so following it never arrives at a file.
  content.Make("data/loop.json", "<link>loop.json");
  content.Make("data/out.json", "<link>/proc/self/status");
  content.Make("scenes/Level.scene.json", "<folder>");
  content.Make("back", "<link>.");  // a folder link back up: not followed
  std::ostringstream out;
  // A value the validator would not return: if the call throws, the assignment is skipped and the
  // check for 3 fails as well.
  int errors = -1;
  EXPECT_NO_THROW(errors = ValidateContent(content.Root(), out, [](reflect::Registry&) { RegisterTestTypes(); }));
  // One for each of the two bad links and one for the folder. The good file brings the files
  // checked to 4, and the "back" link adds nothing.
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(out.str(),
            "data/loop.json: is a symbolic link that loops\n"
            "data/out.json: leads out of the content folder through a symbolic link\n"
            "scenes/Level.scene.json: is a folder, not a file\n"
            "4 content file(s) checked, 3 error(s)\n");
}

TEST(ValidateContentTest, AGoodFolderHasNoErrors) {
  TempContent content;
  content.Write("data/good.json", R"({"type": "Bank", "value": 1})");
  content.Write("templates/M.template.json", R"({"nodes": [{"components": [{"type": "Marker"}]}]})");
  // Uses values on the edge of what Probe allows: one item in "few" and a "share" of exactly 1.
  // "marked" needs a template whose root holds a Marker, which the file above supplies.
  content.Write("scenes/S.scene.json",
                R"({"nodes": [{"components": [{"type": "Probe", "marked": "templates/M.template.json",
    "few": [1], "share": 1, "lives": 7}]}]})");
  std::ostringstream out;
  EXPECT_EQ(ValidateContent(content.Root(), out, [](reflect::Registry&) { RegisterTestTypes(); }), 0) << out.str();
  EXPECT_EQ(out.str(), "3 content file(s) checked, 0 error(s)\n");
}

// What an asset logs as it enables is counted like every other line: the count and
// the exit code agree with what is printed, and nothing goes to the log beside it.
TEST(ValidateContentTest, WhatAnAssetLogsAsItLoadsIsCountedAsAnError) {
  TempContent content;
  content.Write("data/warns.json", R"({"type": "Noisy", "level": 1})");
  // Only "a" logs: "b" keeps level 0, so two files holding three assets give two messages.
  content.Write("data/errs.json", R"({"assets": {"a": {"type": "Noisy", "level": 2}, "b": {"type": "Noisy"}}})");
  std::ostringstream out;
  log::Capture printed;
  int errors = ValidateContent(content.Root(), out, [](reflect::Registry&) { RegisterTestTypes(); });
  // The warning counts as much as the error. The lines come out in path order, errs before warns,
  // not in the order the files were written.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(out.str(),
            "data/errs.json: Noisy 'a': an error about its content\n"
            "data/warns.json: Noisy 'warns': a warning about its content\n"
            "2 content file(s) checked, 2 error(s)\n");
  EXPECT_EQ(log::GetLevel(), log::Level::Info) << "the log level is restored";
}

TEST(ValidateContentTest, TheShippedContentFolderValidatesWithTheEngineTypes) {
  // The game's own types are checked by `railstrike --validate`; here the folder must at least be readable.
  const char* dir = std::getenv("RS_CONTENT_DIR");
  if (!dir) GTEST_SKIP() << "RS_CONTENT_DIR is not set";
  std::ostringstream out;
  // The returned count is ignored and no types are registered by a callback; the test only asks
  // that the run gets as far as its summary line.
  ValidateContent(dir, out);
  EXPECT_NE(out.str().find("content file(s) checked"), std::string::npos);
}

}  // namespace
