// Fonts and pictures named by content: read from the database's content folder and
// checked before the TrueType reader or the image decoder sees them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/validate.h"
#include "engine/scene/engine.h"
#include "engine/reflect/type.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Returns null when the variable is unset, and the tests then skip. The pointer refers to the
// environment itself, so a later setenv may invalidate it; a caller that changes the variable has
// to copy the text first.
const char* ShippedContent() { return std::getenv("RS_CONTENT_DIR"); }

// Binary mode keeps font bytes unchanged on every platform. A file that cannot be opened yields an
// empty string rather than an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Owns a temporary content folder for the length of a test: the constructor makes it empty and the
// destructor deletes it with everything written below it.
class ContentFolder {
 public:
  ContentFolder() {
    static int n = 0;
    // The process id keeps parallel test processes apart, and the counter keeps two folders of one
    // process apart, as the ContentRoot test needs.
    root_ = fs::temp_directory_path() / ("rs_ui_content_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~ContentFolder() {
    // The error_code overload reports a failed removal without throwing, because an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& Root() const { return root_; }
  // The path must be relative: joining an absolute one would discard root_ and write outside the
  // folder. The temporary stream closes at the end of its statement, so the bytes are on disk when
  // this returns.
  void Write(const std::string& path, const std::string& bytes) const {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << bytes;
  }

 private:
  fs::path root_;
};

struct FontCase {
  const char* name;
  std::string file;                                        // the font asset's "file"
  std::vector<std::pair<std::string, std::string>> files;  // content path, bytes ("<folder>", "<link>target")
  std::string error;                                       // what --validate prints for it
};

// GoogleTest finds this by its name and signature and prints the case's short name instead of
// dumping the struct with its font bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

std::string ShippedFont() { return ShippedContent() ? ReadAll(fs::path(ShippedContent()) / Font::kDefaultFile) : ""; }

// The table is built when GoogleTest registers the parameterised tests, before a test body can
// skip. It must therefore survive a missing content folder: the font is then an empty string, and
// substr(0, 400) of that is still valid.
std::vector<FontCase> Cases() {
  const std::string at = "data/Title.json: /file: ";
  std::string ttf = ShippedFont();
  return {
      {"Empty", "fonts/a.ttf", {{"fonts/a.ttf", ""}}, at + "'fonts/a.ttf' is empty"},
      {"TooShort",
       "fonts/a.ttf",
       {{"fonts/a.ttf", std::string("\0\1\0\0", 4)}},
       at + "'fonts/a.ttf' is too short to be a TrueType font"},
      {"Truncated",
       "fonts/a.ttf",
       {{"fonts/a.ttf", ttf.substr(0, 400)}},
       at + "'fonts/a.ttf' is a truncated TrueType font (table 'GDEF' runs past its end)"},
      {"NotAFont",
       "fonts/a.ttf",
       {{"fonts/a.ttf", "just some text, not a font at all"}},
       at + "'fonts/a.ttf' is not a TrueType font"},
      {"Folder", "fonts/a.ttf", {{"fonts/a.ttf", "<folder>"}}, at + "'fonts/a.ttf' is a folder, not a file"},
      {"Absolute",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       {},
       at + "'/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf' is not a content path (use forward slashes, relative "
            "to the content folder)"},
      {"OutsideTheContentFolder", "../fonts/a.ttf", {}, at + "'../fonts/a.ttf' leaves the content folder"},
      {"LinkOutOfTheContentFolder",
       "fonts/a.ttf",
       {{"fonts/a.ttf", "<link>/proc/self/status"}},
       at + "'fonts/a.ttf' leads out of the content folder through a symbolic link"},
      {"LinkThatLoops",
       "fonts/a.ttf",
       {{"fonts/a.ttf", "<link>a.ttf"}},
       at + "'fonts/a.ttf' is a symbolic link that loops"},
  };
}

class FontFileTest : public testing::TestWithParam<FontCase> {};

TEST_P(FontFileTest, IsRefusedBeforeTheTrueTypeReaderSeesItWithFileAndPointer) {
  if (!ShippedContent()) GTEST_SKIP() << "RS_CONTENT_DIR is not set";
  const FontCase& c = GetParam();
  ContentFolder content;
  // The file name is pasted into the JSON unescaped, so a case's path must not contain quotes or
  // backslashes.
  content.Write("data/Title.json", R"({"type": "Font", "file": ")" + c.file + R"("})");
  for (auto& [path, bytes] : c.files) {
    // Only Write makes parent folders by itself; the symlink branch needs them to exist already.
    fs::create_directories((content.Root() / path).parent_path());
    // Markers in the bytes choose what is created. The link target follows the six characters of
    // "<link>" and is resolved from the link's own folder, so "<link>a.ttf" at fonts/a.ttf points
    // at itself and loops.
    if (bytes == "<folder>") fs::create_directories(content.Root() / path);
    else if (bytes.rfind("<link>", 0) == 0) fs::create_symlink(bytes.substr(6), content.Root() / path);
    else content.Write(path, bytes);
  }
  std::ostringstream out;
  int errors = ValidateContent(content.Root(), out, [](reflect::Registry& r) { RegisterUiTypes(r); });
  // Comparing the whole output also proves that a refused font gives exactly one message, and that
  // only the JSON asset counts as a checked file.
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(out.str(), c.error + "\n1 content file(s) checked, 1 error(s)\n");
}

INSTANTIATE_TEST_SUITE_P(Table, FontFileTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Started from another folder, the fonts are still those of the content folder the
// app found, not of ./content or $RS_CONTENT_DIR.
TEST(ContentRoot, FontsAndPicturesAreReadFromTheDatabasesContentFolderWhereverTheGameStarted) {
  if (!ShippedContent()) GTEST_SKIP() << "RS_CONTENT_DIR is not set";
  ContentFolder content, elsewhere;
  content.Write(Font::kDefaultFile, ShippedFont());
  // The asset names no file, so the font has to come from Font::kDefaultFile, written just above.
  content.Write("data/Title.json", R"({"type": "Font"})");
  // Copied before setenv replaces the value, so that the last line can restore it.
  std::string saved = ShippedContent();
  fs::path cwd = fs::current_path();
  setenv("RS_CONTENT_DIR", elsewhere.Root().c_str(), 1);  // an empty folder: nothing to find there
  fs::current_path(elsewhere.Root());
  RegisterUiTypes(reflect::Registry::Get());
  {
    AssetDatabase db(content.Root());
    std::vector<LoadError> errors;
    auto* font = db.Load<engine::Font>("data/Title.json", &errors);
    ASSERT_NE(font, nullptr) << FormatErrors(errors);
    EXPECT_TRUE(font->IsLoaded()) << font->ContentProblem();
  }
  {
    // The texts' default font: from the engine's database, the content folder the app found.
    AssetDatabase db(content.Root());
    // Declared after the database, so it is destroyed first and never outlives the assets it uses.
    Engine engine;
    InstallSceneLoader(engine, db);
    engine::Font* font = GetUiSystem(engine).DefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsLoaded());
  }
  // The working directory is left before the folder it points to is deleted at the end of the
  // test.
  fs::current_path(cwd);
  setenv("RS_CONTENT_DIR", saved.c_str(), 1);
}

}  // namespace
