// Reading a recording as a hostile file would reach it, and writing one to a device
// that fails: every refusal names the file and line, nothing is read that is not a
// regular file, and a recording that could not be written whole is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/record_replay.h"

namespace {

namespace fs = std::filesystem;

// One row of the table: the text fed to the reader and the refusal it must produce. The name
// becomes the suffix of the generated test's name, so it has to be unique and made of letters and
// digits only.
struct BadRecording {
  const char* name;
  std::string text;
  std::string error;  // the message after "name:line: "
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadRecording. With it a failing row prints its name instead of the object's bytes.
void PrintTo(const BadRecording& b, std::ostream* os) { *os << b.name; }

const std::string kHead = "railstrike-record 1\nseed 1\nframe-time 0.01\n";

class BadRecordings : public testing::TestWithParam<BadRecording> {};

// The whole message is compared, not a part of it, so rewording a refusal in the reader means
// changing its row too.
TEST_P(BadRecordings, AreRefusedWithTheLineAndWhy) {
  std::istringstream in(GetParam().text);
  app::Recording r;
  std::string error;
  EXPECT_FALSE(app::ReadRecording(in, "r.rec", r, error));
  EXPECT_EQ(error, "r.rec:" + GetParam().error);
}

// Most rows sit just past a rule. 18446744073709551616 is 2 to the 64th, one more than a 64-bit
// seed holds. The frame count is measured from the last recorded frame, so after a touch on frame
// 3 the limit lies at 216003. With frame time 0 the first frame lacking a step is the one named: a
// step for frame 1 alone and three frames gives frame 2.
INSTANTIATE_TEST_SUITE_P(
    Table, BadRecordings,
    testing::Values(
        BadRecording{"ANegativeSeed", "railstrike-record 1\nseed -1\n",
                     "2: expected a seed, a whole number from 0 to 18446744073709551615"},
        BadRecording{"ASeedPast64Bits", "railstrike-record 1\nseed 18446744073709551616\n",
                     "2: expected a seed, a whole number from 0 to 18446744073709551615"},
        BadRecording{"EventsAfterTheFrameCount", kHead + "frames 10\ntouch 12 0 began 1 1\n",
                     "5: a line after the frame count, which ends a recording"},
        BadRecording{"AnEventPastTheFrameCount", kHead + "touch 12 0 began 1 1\nframes 10\n",
                     "5: expected the run's frame count, not before its last event"},
        BadRecording{"AHundredMillionFramesFromAFewLines", kHead + "touch 3 0 began 1 1\nframes 100000000\n",
                     "5: the frame count 100000000 is more than 216000 frames past the last line of the recording "
                     "(frame 3)"},
        BadRecording{"FrameTimeZeroWithoutAStepForEveryFrame",
                     "railstrike-record 1\nseed 1\nframe-time 0\nstep 1 0.016\nframes 3\n",
                     "5: frame time 0 (a window's run) needs a step line for every frame; frame 2 has none"},
        BadRecording{"FrameTimeZeroAndNoStepsAtAll", "railstrike-record 1\nseed 1\nframe-time 0\nframes 50\n",
                     "4: frame time 0 (a window's run) needs a step line for every frame; frame 1 has none"},
        BadRecording{"AStepOfFrameZero", "railstrike-record 1\nseed 3\nframe-time 0\nstep 000.2\n",
                     "4: expected \"step FRAME SECONDS\" with frames from 1 in order and 0 to 10 seconds"},
        BadRecording{"AnEndlessLine", "railstrike-record 1\n" + std::string(1000, 'x') + "\n",
                     "2: a line longer than 256 bytes"}),
    [](const testing::TestParamInfo<BadRecording>& i) { return std::string(i.param.name); });

// The accepted counterpart of the frame time 0 rows: frames 1 to 3 each have a step, and the
// zero-second step of frame 2 is valid.
TEST(Recordings, AWindowsRecordingWithAStepForEveryFrameIsRead) {
  std::istringstream in("railstrike-record 1\nseed 3\nframe-time 0\nstep 1 0.016\nstep 2 0\nstep 3 0.017\nframes 3\n");
  app::Recording r;
  std::string error;
  ASSERT_TRUE(app::ReadRecording(in, "w.rec", r, error)) << error;
  EXPECT_EQ(r.frames, 3u);
  // The lookup begins at the first step. The header's frame time is 0, so the 0.016 expected for
  // frame 1 can only come from its step line.
  size_t cursor = 0;
  EXPECT_FLOAT_EQ(app::FrameTimeOf(r, 1, cursor), 0.016f);
  // Killed before its frame count: played to its last step.
  std::istringstream killed(
      "railstrike-record 1\nseed 3\nframe-time 0\nstep 1 0.016\nstep 2 0.02\ntouch 2 0 began 1 1\n");
  // Reads into the same r, which still holds three frames from the first recording; a count of 2
  // shows that the second read replaced it. With no frames line, the last step sets the length.
  ASSERT_TRUE(app::ReadRecording(killed, "k.rec", r, error)) << error;
  EXPECT_EQ(r.frames, 2u);
}

// Gives each test an empty folder of its own and removes it afterwards. The process id keeps test
// processes running at the same time out of each other's files.
class RecordingFiles : public testing::Test {
 protected:
  RecordingFiles() { fs::create_directories(dir); }
  ~RecordingFiles() override { fs::remove_all(dir); }
  fs::path dir = fs::temp_directory_path() / ("rs_rec_" + std::to_string(::getpid()));
};

TEST_F(RecordingFiles, WhatIsNotARegularFileIsRefusedBeforeItIsRead) {
  struct Case {
    fs::path path;
    std::string error;
  };
  // These refusals carry the path but no line number, since they concern the file itself and not
  // its text. /dev/zero never reaches an end, so it has to be turned away by its type.
  for (const Case& c : {Case{dir, ": is a folder, not a recording"},
                        Case{"/dev/zero", ": is not a regular file (a device, a pipe or a socket), not a recording"},
                        Case{dir / "missing.rec", ": no such file"}}) {
    app::Recording r;
    std::string error;
    EXPECT_FALSE(app::ReadRecording(c.path, r, error));
    EXPECT_EQ(error, c.path.string() + c.error);
  }
}

// Covers two ways to lose a recording, a device that takes no more bytes and a file removed while
// open, then a run with neither as the control.
TEST_F(RecordingFiles, AWriteThatFailsOrAFileThatVanishesIsReported) {
  std::string error;
  {
    app::Recorder full;
    // /dev/full fails each write with "no space left" and does not exist on every platform, so
    // this part is skipped where it is absent.
    if (fs::exists("/dev/full")) {
      // stdio buffers: the failure shows when the run's lines are flushed, at the latest at the end.
      bool opened = full.Open("/dev/full", 1, 0.01f, error);
      if (opened) {
        EXPECT_FALSE(full.Finish(10, error));
        // Only the system's wording for the failure is looked for, which leaves the rest of the
        // message free.
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      } else {
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      }
    }
  }
  fs::create_directories(dir / "runs");
  app::Recorder gone;
  ASSERT_TRUE(gone.Open(dir / "runs/r.rec", 1, 0.01f, error)) << error;
  // On POSIX systems an open file still accepts writes after its name is removed, so no write
  // error reveals this loss. Finish has to notice that the path is gone.
  fs::remove_all(dir / "runs");
  EXPECT_FALSE(gone.Finish(10, error));
  EXPECT_EQ(error, "the recording is incomplete: the file is gone from its folder (removed while recording)");

  app::Recorder fine;
  ASSERT_TRUE(fine.Open(dir / "ok.rec", 1, 0.01f, error));
  EXPECT_TRUE(fine.Finish(10, error));
  // Reading the file back proves that what Finish reported as complete is a valid recording. It
  // needs no step lines because its frame time is 0.01, not 0.
  app::Recording r;
  ASSERT_TRUE(app::ReadRecording(dir / "ok.rec", r, error)) << error;
  EXPECT_EQ(r.frames, 10u);
}

}  // namespace

namespace {

// The recordings the fuzz target starts from and the hostile ones it is held to
// (fuzz/seeds/recordings, fuzz/regressions/recordings): each is read whole or
// refused by line, never more.
TEST(Recordings, KeptFuzzInputsAreReadOrRefusedByLine) {
  // Counted so that emptied folders cannot let the test pass without checking anything.
  size_t files = 0;
  for (const char* sub : {"seeds/recordings", "regressions/recordings"}) {
    const fs::path dir = fs::path(RS_FUZZ_DIR) / sub;
    for (const auto& e : fs::directory_iterator(dir)) {
      SCOPED_TRACE(e.path().string());
      app::Recording r;
      std::string error;
      bool ok = app::ReadRecording(e.path(), r, error);
      // An accepted file must keep its frame count within bounds. A refused one must have a
      // message that begins with its path and a colon, which rfind from position 0 tests as a
      // prefix.
      if (ok) EXPECT_LE(r.frames, 100000000u);
      else EXPECT_EQ(error.rfind(e.path().string() + ":", 0), 0u) << error;
      // The folder decides the expected result: files under seeds must be read, files under
      // regressions must be refused. A new input therefore has to go into the folder that matches
      // its outcome.
      EXPECT_EQ(ok, std::string(sub).starts_with("seeds")) << error;
      ++files;
    }
  }
  EXPECT_GE(files, 8u);
}

}  // namespace
