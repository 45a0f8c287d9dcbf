#pragma once
// Counts the fragments of a frame, for the overdraw figures of the window's statistics:
// those that passed the depth test and were shaded (an occlusion query of the samples
// passed), and, where the driver has pipeline statistics queries, every fragment the
// rasteriser handed to the fragment stage, the depth-rejected ones too. The results are
// read a few frames late, as they come in, so counting never stalls a frame.
// Internal to engine/render.

#include <array>
#include <cstdint>

#include "engine/render/gl_api.h"

namespace engine {

class FragmentCounter {
 public:
  FragmentCounter() = default;
  FragmentCounter(const FragmentCounter&) = delete;
  FragmentCounter& operator=(const FragmentCounter&) = delete;
  ~FragmentCounter();

  void Init();
  // Ends the counts of the frame before and starts this frame's.
  void NextFrame();
  // Of the latest frame whose count has come in; -1 before any has (or without the query).
  int64_t Shaded() const { return shaded_.latest; }
  int64_t Rasterised() const { return rasterised_.latest; }
  // What is counted, for the statistics line.
  const char* Source() const;

 private:
  // Queries of one kind in flight, one per frame, reused as their results come in.
  struct Ring {
    static constexpr size_t kInFlight = 4;
    GLenum target = 0;
    std::array<GLuint, kInFlight> queries{};
    std::array<bool, kInFlight> issued{};
    size_t current = 0;
    bool running = false;
    int64_t latest = -1;
    void Init(GLenum kind);
    void Next();
    void Free();
  };
  Ring shaded_, rasterised_;
};

}  // namespace engine
