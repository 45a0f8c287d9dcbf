// Inputs the fuzz target once crashed or hung on (fuzz/regressions) and its seeds,
// through the same loading path, in the normal suite: each must load or be refused,
// and leave nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs() {
  std::vector<fs::path> out;
  for (const char* dir : {"regressions", "seeds"})
    for (auto& e : fs::recursive_directory_iterator(fs::path(RS_FUZZ_DIR) / dir))
      if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FuzzRegressions, EveryKeptInputLoadsOrIsRefusedWithoutCrashingOrLeaking) {
  const char* shipped = std::getenv("RS_CONTENT_DIR");
  if (!shipped) GTEST_SKIP() << "RS_CONTENT_DIR is not set";
  fs::path work = fs::temp_directory_path() / ("rs_fuzz_regressions_" + std::to_string(::getpid()));
  fuzz::Prepare(shipped, fs::path(RS_FUZZ_DIR) / "seeds", work);
  auto inputs = Inputs();
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& p : inputs) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    size_t live = engine::Object::LiveCount();
    fuzz::LoadOne(bytes.str());
    EXPECT_EQ(engine::Object::LiveCount(), live);
  }
  fs::remove_all(work);
}

}  // namespace
