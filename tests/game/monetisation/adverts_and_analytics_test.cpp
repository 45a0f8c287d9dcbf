// The advert gate and its facade: "not available" without a network; the spacing in real
// time (the equality case refused, the grace period after creation); the debug advert that
// freezes game time under it and gives it back when it closes; a second advert while one
// is up refused and the freeze kept right; the banner's colour rule; the rewarded-video
// service's event order. Analytics: one JSON line per call with the level, appended whole,
// an unwritable file warned about once while play goes on; the sanitised level ids.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "game/kit/adverts.h"
#include "game/kit/analytics.h"
#include "game/kit/tween_animation.h"
#include "game/monetisation/ads_manager.h"
#include "game/monetisation/analytics_manager.h"
#include "game/monetisation/rewarded_video_service.h"
#include "tests/game/support/game_test.h"

namespace {

using Game::AdsManager;

// The base for the advert tests. Adverts::Of(*engine) hands out the facade belonging to this
// test's engine, so debug mode is off until a test switches it on.
class Adverts : public gametest::GameTest {
 protected:
  void SetUp() override { scene = engine->Scenes().CreateScene("Main"); }
  // Both times are in seconds: the spacing between interstitials, and the grace period counted
  // from the moment the manager wakes, which here is the SetActive(true) call.
  AdsManager* MakeManager(float minInterstitial, float delayFromAwake = 0) {
    // Created inactive, so that it wakes with its fields set, as from a scene file.
    engine::Node* n = scene->CreateNode("Ads");
    n->SetActive(false);
    auto* m = n->AddComponent<AdsManager>();
    m->minTimeBetweenInterstitials = minInterstitial;
    m->interstitialAdsDelayFromAwake = delayFromAwake;
    n->SetActive(true);
    return m;
  }
  // A reference to the engine's live value, so each call reads the scale as it is at that moment,
  // frozen or restored.
  float& TimeScale() { return engine->GetTime().timeScale; }
  engine::Scene* scene = nullptr;
};

TEST_F(Adverts, WithoutANetworkNothingIsAvailableAndNothingChanges) {
  AdsManager* ads = MakeManager(0);
  EXPECT_FALSE(ads->CanDisplayInterstitial());
  EXPECT_FALSE(ads->TryShowInterstitial("p", "p"));
  EXPECT_FALSE(ads->TryShowRewardVideo("p", "p"));
  // The lowest float stands for "none shown yet". A refused attempt must leave it alone, or the
  // spacing would start without an advert having been seen.
  EXPECT_EQ(ads->LastInterstitialTime(), std::numeric_limits<float>::lowest());
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(ads->CanDisplayBanner()) << "the banner asks no availability";
}

TEST_F(Adverts, ADebugAdvertFreezesGameTimeForItsRealSecondsAndGivesItBackWhenItCloses) {
  Kit::Adverts::Of(*engine).SetDebugMode(true);
  AdsManager* ads = MakeManager(10);
  // Real time minus the lowest float is a huge number, far above the 10 s spacing, so the first
  // interstitial needs no special case.
  ASSERT_TRUE(ads->CanDisplayInterstitial()) << "the last time is the lowest float";
  ASSERT_TRUE(ads->TryShowInterstitial("level_complete", "id"));
  EXPECT_EQ(TimeScale(), 0.f);
  const float gameTime = engine->GetTime().time;
  Step(65 * 2);  // two seconds of real time
  EXPECT_EQ(engine->GetTime().time, gameTime) << "game time stands still";
  EXPECT_TRUE(Kit::Adverts::Of(*engine).IsShowing());
  EXPECT_NE(engine->Scenes().PersistentSceneIfAny()->Find("DebugAdvert"), nullptr) << "the placeholder is on screen";

  // A second advert while one is up: nothing to show, the saved scale untouched.
  EXPECT_FALSE(ads->TryShowRewardVideo("second", "second"));
  engine::log::Capture log;
  // This goes past the manager straight to the facade, which refuses and logs. A count of 1 shows
  // that the manager's own attempt just above was turned down before it got as far as a refusal
  // here.
  Kit::Adverts::Of(*engine).ShowInterstitial("direct", "direct");
  EXPECT_EQ(Kit::Adverts::Of(*engine).RefusedCount(), 1);
  EXPECT_TRUE(log.Contains("adverts: interstitial 'direct' refused: the advert 'level_complete' is still on screen"));
  // The scale is saved when an advert opens. Had the second attempt saved it again, it would have
  // stored the frozen 0, and the close would have left the game standing still.
  EXPECT_EQ(ads->PreviousTimeScale(), 1.f);

  // With the 130 steps above this makes 200 steps of 1/65 s, about 3.08 s of real time since the
  // advert opened.
  Step(65 * 1 + 5);
  EXPECT_FALSE(Kit::Adverts::Of(*engine).IsShowing());
  EXPECT_EQ(TimeScale(), 1.f) << "restored from before the advert";
  // Game time moves again only in steps taken after the thaw, so a few more are needed before it
  // can be compared.
  Step(2);
  EXPECT_GT(engine->GetTime().time, gameTime);
  EXPECT_EQ(engine->Scenes().PersistentSceneIfAny()->Find("DebugAdvert"), nullptr);
  // The close starts the spacing again: 10 s of real time, and exactly 10 is not enough.
  EXPECT_FALSE(ads->CanDisplayInterstitial());
  const float closed = ads->LastInterstitialTime();
  // Walks up to the edge of the spacing step by step. The loop ends at the first step where 10 s
  // or more have passed, which may be exactly 10.
  while (static_cast<float>(engine->GetTime().realtimeSinceStartup) - closed < 10.f) {
    EXPECT_FALSE(ads->CanDisplayInterstitial());
    Step();
  }
  // One step beyond the edge puts the difference strictly above 10 s, which the spacing rule
  // demands.
  Step();
  EXPECT_TRUE(ads->CanDisplayInterstitial());
}

TEST_F(Adverts, APlaceholderTakenAwayBeforeItsTimeStillClosesItsAdvertAndThawsTheGame) {
  Kit::Adverts::Of(*engine).SetDebugMode(true);
  AdsManager* ads = MakeManager(0);
  ASSERT_TRUE(ads->TryShowRewardVideo("gone", "gone"));
  Step();
  EXPECT_EQ(TimeScale(), 0.f);
  engine::Scene* persistent = engine->Scenes().PersistentSceneIfAny();
  ASSERT_NE(persistent, nullptr) << "the placeholder outlives scene loads";
  engine::Node* placeholder = persistent->Find("DebugAdvert");
  ASSERT_NE(placeholder, nullptr);
  // Destroyed after a single step, long before its time is up. The close therefore has to follow
  // from the placeholder's end and not just from its countdown, or the time scale would stay at 0
  // for good.
  engine->Destroy(placeholder);
  Step();
  EXPECT_FALSE(Kit::Adverts::Of(*engine).IsShowing());
  EXPECT_EQ(TimeScale(), 1.f);
}

TEST_F(Adverts, TheGracePeriodAfterCreationHoldsTheFirstInterstitialBackExactlySoLong) {
  Kit::Adverts::Of(*engine).SetDebugMode(true);
  // Lets the clock run before the manager exists, so that a grace period counted from the engine's
  // start would not pass for one counted from creation.
  Step(10);
  AdsManager* ads = MakeManager(60, 2);
  EXPECT_FALSE(ads->CanDisplayInterstitial());
  // 128 steps are about 1.97 s, just short of the 2 s grace. The 4 steps after it bring the total
  // to 132, about 2.03 s. The 60 s spacing does not hold the advert back, as none has been shown.
  Step(65 * 2 - 2);
  EXPECT_FALSE(ads->CanDisplayInterstitial());
  Step(4);
  EXPECT_TRUE(ads->CanDisplayInterstitial());
}

TEST_F(Adverts, ABannerOfTransparentBlackLoadsWhiteAndTheMasterSwitchStopsIt) {
  Kit::Adverts& sdk = Kit::Adverts::Of(*engine);
  sdk.SetDebugMode(true);
  AdsManager* ads = MakeManager(0);
  // All four channels at zero is what an unset colour looks like, so it is replaced by opaque
  // white instead of being passed on as an invisible banner.
  EXPECT_TRUE(ads->LoadBanner({0, 0, 0, 0}));
  EXPECT_EQ(sdk.BannerColour(), (engine::Color{1, 1, 1, 1}));
  EXPECT_TRUE(sdk.IsBannerShown()) << "shown once loaded";
  // With the switch off LoadBanner returns false before it reaches the facade, so the colour read
  // back is still the white of the first load.
  ads->AdsEnabled = false;
  EXPECT_FALSE(ads->LoadBanner({0.2f, 0.3f, 0.4f, 1}));
  EXPECT_EQ(sdk.BannerColour(), (engine::Color{1, 1, 1, 1})) << "the SDK was not asked";
}

TEST_F(Adverts, TheRewardedVideoServiceRewardsOneNamedAfterThePlacementBeforeItCloses) {
  Game::RewardedVideoService service;
  std::vector<std::string> order;
  // The callbacks are plain functions with a void* context, so their lambdas can capture nothing.
  // They reach the list through this record, which has to outlive the subscriptions.
  struct Rec {
    std::vector<std::string>* order;
  } rec{&order};
  using S = Game::RewardedVideoService;
  // The returned subscription must be kept by the caller, because its lifetime is what keeps the
  // callback connected. Resetting one, as is done with closed below, ends it.
  auto sub = [&](S::PlacementEvent e, void (*fn)(void*, const std::string&)) {
    return service.Subscribe(e, Data::Callback<const std::string&>::Function(fn, &rec));
  };
  auto clicked = sub(S::PlacementEvent::Clicked,
                     [](void* r, const std::string& p) { static_cast<Rec*>(r)->order->push_back("clicked:" + p); });
  auto opened = sub(S::PlacementEvent::Opened,
                    [](void* r, const std::string& p) { static_cast<Rec*>(r)->order->push_back("opened:" + p); });
  auto started = sub(S::PlacementEvent::Started,
                     [](void* r, const std::string& p) { static_cast<Rec*>(r)->order->push_back("started:" + p); });
  auto closed = sub(S::PlacementEvent::Closed,
                    [](void* r, const std::string& p) { static_cast<Rec*>(r)->order->push_back("closed:" + p); });
  auto showing = service.SubscribeShowingChanged(Data::Callback<const bool&>::Function(
      [](void* r, const bool& on) { static_cast<Rec*>(r)->order->push_back(on ? "showing" : "hidden"); }, &rec));
  auto rewarded =
      service.SubscribeRewarded(Data::Callback<const std::string&, const int&, const std::string&>::Function(
          [](void* r, const std::string& p, const int& n, const std::string& name) {
            static_cast<Rec*>(r)->order->push_back("rewarded:" + p + ":" + std::to_string(n) + ":" + name);
          },
          &rec));
  // The whole sequence runs inside this call, so the order can be checked without stepping an
  // engine. The reward is 1 of an item named after the placement, and it arrives between the start
  // and the close.
  EXPECT_TRUE(service.ShowRewardedVideo("x"));
  EXPECT_EQ(order, (std::vector<std::string>{"clicked:x", "opened:x", "started:x", "showing", "rewarded:x:1:x",
                                             "closed:x", "hidden"}));
  // The placement name is kept after the advert has closed, so a late reader can still ask which
  // one it was.
  EXPECT_EQ(service.CurrentRewardedVideoAdPlacement(), "x");
  closed.Reset();
  order.clear();
  service.ShowRewardedVideo("y");
  // The first run gave seven entries. Without the closed callback six remain.
  EXPECT_EQ(order.size(), 6u) << "a subscription ended by its owner hears nothing more";
}

class Analytics : public gametest::GameTest {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_analytics_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // getline drops the newline and also returns a last line that has none, so this alone cannot
  // tell a whole last line from a torn one. The test of the killed process checks the raw bytes
  // for that.
  std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

TEST_F(Analytics, EveryCallIsOneWholeJsonLineWithItsEventAndLevel) {
  Kit::DefaultAnalytics a(engine.get());
  a.SetFile(dir / "analytics.jsonl");
  a.MainMenuLoaded();
  // The level given here stays set for the calls after it, which is how the events below carry "3"
  // without naming it. The tutorial step is remembered in the same way for the failure that
  // follows.
  a.LevelStarted("3");
  a.TutorialStepStarted("Level3_Tutorial");
  a.TutorialStepFailed();
  a.LevelFailed();
  const auto lines = Lines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(a.LinesWritten(), 5);
  // The level is the raw JSON text, so null stands without quotes and "3" with them. The step is
  // null where the line must have no step field, as in level_failed, even though a step was
  // started earlier.
  struct Want {
    const char* event;
    const char* level;
    const char* step;
  };
  const Want want[] = {{"main_menu_loaded", "null", nullptr},
                       {"level_started", "\"3\"", nullptr},
                       {"tutorial_step_started", "\"3\"", "Level3_Tutorial"},
                       {"tutorial_step_failed", "\"3\"", "Level3_Tutorial"},
                       {"level_failed", "\"3\"", nullptr}};
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // rfind with position 0 matches only at the very start, so this is a prefix test: time comes
    // first and its year begins with 20.
    EXPECT_EQ(l.rfind("{\"time\":\"20", 0), 0u) << l;
    EXPECT_EQ(l.back(), '}') << l;
    EXPECT_NE(l.find(std::string("\"event\":\"") + want[i].event + "\""), std::string::npos) << l;
    EXPECT_NE(l.find(std::string("\"level\":") + want[i].level), std::string::npos) << l;
    EXPECT_EQ(l.find("\"step\":") != std::string::npos, want[i].step != nullptr) << l;
  }
  // The quotes and the newline must come out escaped. A raw newline would split one event over two
  // lines and break the one-line-per-call format.
  a.SetLevel("a \"quoted\"\nname");
  EXPECT_NE(a.FormatLine("e", "").find("\"level\":\"a \\\"quoted\\\"\\nname\""), std::string::npos) << "escaped";
}

TEST_F(Analytics, AnUnwritableFileIsWarnedAboutOnceAndTheEventsStillReachTheLog) {
  engine::log::Capture log;
  Kit::DefaultAnalytics a(engine.get());
  // The folder in between is never created, so the file cannot be opened.
  a.SetFile(dir / "missing-folder" / "analytics.jsonl");
  a.GameplayStarted();
  a.LevelCompleted();
  EXPECT_TRUE(a.HasWriteFailed());
  EXPECT_EQ(a.LinesWritten(), 0);
  // Two events were sent and both failed to reach the file, yet one warning is expected: the
  // failure is remembered and not reported per call.
  int warnings = 0;
  for (const auto& e : log.Entries())
    if (e.level == engine::log::Level::Warn && e.message.find("analytics: cannot open") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains("\"event\":\"level_completed\""));
  // A folder in the file's place is refused the same way.
  Kit::DefaultAnalytics b(engine.get());
  // Here the path exists but is a directory, which cannot be opened for writing.
  b.SetFile(dir);
  b.MainMenuLoaded();
  EXPECT_TRUE(b.HasWriteFailed());
}

TEST_F(Analytics, AProcessKilledWhileItWritesLeavesOnlyWholeLines) {
  const auto file = dir / "killed.jsonl";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child writes in an endless loop and so never returns into the test framework. Its only way
  // out is the parent's SIGKILL.
  if (child == 0) {
    engine::log::SetLevel(engine::log::Level::Off);
    // There is no engine here, so the analytics must manage with a null one.
    Kit::DefaultAnalytics a(nullptr);
    a.SetFile(file);
    a.SetLevel(std::string(300, 'x'));  // long lines, so a kill is likely to land inside one
    for (;;) a.TutorialStepStarted("Level1_Tutorial");
  }
  while (!std::filesystem::exists(file) || std::filesystem::file_size(file) < 200000) ::usleep(1000);
  ::kill(child, SIGKILL);
  // Waiting for the child reaps it and makes sure that it has stopped writing before the file is
  // read.
  int status = 0;
  ::waitpid(child, &status, 0);
  std::ifstream in(file, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(all.empty());
  // SIGKILL cannot be handled, so nothing buffered in the child gets flushed afterwards. The file
  // ends in a newline only if each line reaches it in one piece, newline included.
  EXPECT_EQ(all.back(), '\n') << "the last line is whole";
  const auto lines = Lines(file);
  // The parent waited for 200000 bytes. At roughly 400 bytes a line that is about 500 lines, well
  // above this bound.
  ASSERT_GT(lines.size(), 100u);
  for (const auto& l : lines) ASSERT_TRUE(l.rfind("{\"time\":", 0) == 0 && l.back() == '}') << l.substr(0, 80);
}

TEST(AnalyticsManager, SanitizeAndTheOneBasedLevelId) {
  using Game::Analysis::AnalyticsManager;
  // Empty or blank input becomes a single underscore, whatever its length, so an id is never
  // empty. In other text each space becomes its own underscore and runs are not merged, so "a  b"
  // gives "a__b".
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"", "_"}, Case{"   ", "_"}, Case{" \t\n", "_"}, Case{"one two three", "one_two_three"},
                 Case{"a  b", "a__b"}, Case{"7", "7"}})
    EXPECT_EQ(AnalyticsManager::Sanitize(c.in), c.out) << '"' << c.in << '"';
  EXPECT_EQ(AnalyticsManager::FormatId(12), "12");
  // Level ids count from 1 while the counter counts from 0. Without a counter the level is taken
  // as 0, which gives "1".
  AnalyticsManager m;
  EXPECT_EQ(m.GetLevelId(), "1") << "no counter reads as level 0";
}

class TweenAnimationTest : public gametest::GameTest {};

TEST_F(TweenAnimationTest, RewindPutsTheTargetBackAndStopsRestartPlaysFromTheStart) {
  engine::Node* n = engine->Scenes().CreateScene("UI")->CreateNode("Hint");
  auto* anim = n->AddComponent<Kit::TweenAnimation>();
  // Keeps the tween from starting by itself, so that Restart alone decides when time begins to
  // count.
  anim->autoPlay = false;
  anim->endValue = {2, 2, 2};
  anim->duration = 0.5f;
  anim->ease = engine::Ease::Linear;
  // Two yoyo passes of 0.5 s each: the scale goes from 1 to 2 and back to 1, one second or 65
  // steps in all.
  anim->loops = 2;
  anim->loopType = Kit::TweenLoopType::Yoyo;
  anim->Restart();
  // 16 steps are about 0.25 s of the 0.5 s pass. With linear easing the scale is then near 1.5,
  // clear of the 1.2 bound.
  Step(16);  // about half of the first pass
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_GT(n->LocalScale().x, 1.2f);
  anim->Rewind();
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(n->LocalScale(), engine::Vec3(1));
  Step(10);
  EXPECT_EQ(n->LocalScale(), engine::Vec3(1)) << "rewound, it stays";
  anim->Restart();
  // 70 steps are about 1.08 s, a little over the full second, so both passes are done and the
  // return pass has brought the scale back to 1.
  Step(70);  // out and back: two passes
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(anim->CompletedPasses(), 2);
  EXPECT_NEAR(n->LocalScale().x, 1.f, 1e-4f);
}

}  // namespace
