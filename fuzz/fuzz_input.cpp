#include "fuzz/fuzz_input.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "tests/engine/assets/test_types.h"

namespace fuzz {
namespace {

std::filesystem::path g_work;

}  // namespace

void Prepare(const std::filesystem::path& shippedContent, const std::filesystem::path& seeds,
             const std::filesystem::path& work) {
  // The loader's own test types hold a field of every kind; the shipped content's
  // game types are unknown here, which the loader must report as well as anything.
  assets_test::RegisterTestTypes();
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(work / "data");
  std::filesystem::create_directories(work / "scenes");
  const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
  std::filesystem::copy(shippedContent, work, options, ec);
  std::filesystem::copy(seeds, work, options, ec);
  g_work = work;
}

size_t LoadOne(std::string_view bytes) {
  bool scene = bytes.find("\"nodes\"") != std::string_view::npos;
  const char* path = scene ? "scenes/Fuzz.scene.json" : "data/Fuzz.json";
  {
    std::ofstream out(g_work / path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  engine::AssetDatabase db(g_work);
  std::vector<engine::LoadError> errors;
  db.LoadFile(path, &errors);
  return errors.size();
}

}  // namespace fuzz
