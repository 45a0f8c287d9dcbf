// libFuzzer target: content files through the asset and scene loader. See docs/fuzzing.md.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "fuzz/fuzz_input.h"

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetLevel(engine::log::Level::Off);
  const char* shipped = std::getenv("RS_CONTENT_DIR");
  // An empty variable counts as unset. The process id keeps parallel runs apart, as Prepare
  // deletes its work folder first.
  fuzz::Prepare(shipped && *shipped ? shipped : RS_SOURCE_CONTENT_DIR, RS_FUZZ_SEEDS_DIR,
                std::filesystem::temp_directory_path() / ("rs_fuzz_" + std::to_string(::getpid())));
  return 0;
}

// Load errors are an expected outcome, so their count is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LoadOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
