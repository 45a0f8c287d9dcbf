#pragma once
// One fuzz input through the content loader, shared by the libFuzzer target and the
// regression test that replays the inputs it once crashed or hung on.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace fuzz {

// Once per process: registers the loader's test types and copies the shipped content
// folder and the seeds (fuzz/seeds, written in the test types) to `work`, so inputs
// can refer to every file of both.
void Prepare(const std::filesystem::path& shippedContent, const std::filesystem::path& seeds,
             const std::filesystem::path& work);

// Loads `bytes` as a scene file (when they mention "nodes") or else as an asset file
// of the prepared folder, through a fresh database; the number of errors it gave.
size_t LoadOne(std::string_view bytes);

}  // namespace fuzz
