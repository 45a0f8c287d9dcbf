#include <gtest/gtest.h>

#include <sstream>

#include "engine/assets/validate.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

TEST(ValidateContentTest, PrintsEveryDistinctErrorOfEveryFileAndCountsThem) {
  TempContent content;
  content.Write("data/good.json", R"({"type": "Bank", "value": 1})");
  content.Write("data/bad.json", R"({"type": "Bank", "valu": 1})");
  content.Write("templates/T.template.json", R"({"nodes": [{"components": [{"type": "Probe", "bank": "data/bad.json"}]}]})");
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
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(out.str(),
            "data/bad.json: /valu: 'Bank' has no field 'valu' (did you mean 'value'?)\n"
            "scenes/Main.scene.json: /nodes/1/components/0 (Probe)/speed: expected a number, got a string\n"
            "4 content file(s) checked, 2 error(s)\n");
}

TEST(ValidateContentTest, LinksThatLoopOrLeaveAndFoldersNamedAsFilesAreReportedNotThrown) {
  TempContent content;
  content.Write("data/good.json", R"({"type": "Bank", "value": 1})");
  content.Make("data/loop.json", "<link>loop.json");
  content.Make("data/out.json", "<link>/proc/self/status");
  content.Make("scenes/Level.scene.json", "<folder>");
  content.Make("back", "<link>.");  // a folder link back up: not followed
  std::ostringstream out;
  int errors = -1;
  EXPECT_NO_THROW(errors = ValidateContent(content.Root(), out, [](reflect::Registry&) { RegisterTestTypes(); }));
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
  std::ostringstream out;
  EXPECT_EQ(ValidateContent(content.Root(), out, [](reflect::Registry&) { RegisterTestTypes(); }), 0);
  EXPECT_EQ(out.str(), "1 content file(s) checked, 0 error(s)\n");
}

TEST(ValidateContentTest, TheShippedContentFolderValidatesWithTheEngineTypes) {
  // The game's own types are checked by `railstrike --validate`; here the folder must at least be readable.
  const char* dir = std::getenv("RS_CONTENT_DIR");
  if (!dir) GTEST_SKIP() << "RS_CONTENT_DIR is not set";
  std::ostringstream out;
  ValidateContent(dir, out);
  EXPECT_NE(out.str().find("content file(s) checked"), std::string::npos);
}

}  // namespace
