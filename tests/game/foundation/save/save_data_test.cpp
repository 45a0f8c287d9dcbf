// Saved data: typed access on the stored settings, the persistent value plug-ins
// and the bindings of values and accessors.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/save/save_data.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Data;
using gametest::GameTest;

// Checks that values survive in a key-value settings store, through plug-ins on a data asset,
// typed SaveData calls and bindings that pass each change on. The tests write on one side and read
// on the other, so the stored form is checked as well as the value. SaveData works on the store
// last given to SetStore, so a test that brings its own must detach it before destroying it.
// PersistentCounter attaches the save and load plug-ins first and enables the asset last, since
// enabling is what loads the value.
class SaveDataTest : public GameTest {
 protected:
  // A value asset made persistent as the content does it: save preprocessor and load initialisation.
  IntScriptableData* PersistentCounter(const std::string& key, int32_t initial) {
    auto* data = MakeAsset<IntScriptableData>("currentLevel", false);
    auto save = std::make_unique<SaveIntDataToSettings>();
    save->key = key;
    data->_preprocessors.push_back(std::move(save));
    auto load = std::make_unique<LoadIntFromSettings>();
    load->key = key;
    load->m_initialValue = initial;
    data->_initialisation = std::move(load);
    data->OnEnable();
    return data;
  }
};

TEST_F(SaveDataTest, APersistentValueNeverStoredLoadsItsInitialValueAndStoresItAtOnce) {
  auto* counter = PersistentCounter("level", 2);
  EXPECT_EQ(counter->Value(), 2);
  // The default of -1 stands for a missing key, so reading 2 shows that the initial value was
  // really written.
  EXPECT_EQ(store->GetInt("level", -1), 2);
  counter->SetValue(5);
  EXPECT_EQ(store->GetInt("level", -1), 5);
}

TEST_F(SaveDataTest, ANewRunOverTheSameFileLoadsWhatTheLastRunWrote) {
  const auto file = std::filesystem::temp_directory_path() / ("rs_save_" + std::to_string(::getpid())) / "settings.db";
  std::filesystem::remove_all(file.parent_path());
  {
    auto run = std::make_unique<engine::SettingsStore>(file);
    SaveData::SetStore(run.get());
    PersistentCounter("level", 0)->SetValue(5);
    // SetStore was given a raw pointer, so it is cleared before the store is destroyed at the end
    // of this block.
    SaveData::SetStore(nullptr);
  }
  ClearRegistries();  // the bank of the new process starts empty
  auto next = std::make_unique<engine::SettingsStore>(file);
  SaveData::SetStore(next.get());
  // The initial value is 0, so a 5 can only have come from the file.
  EXPECT_EQ(PersistentCounter("level", 0)->Value(), 5);
  SaveData::SetStore(nullptr);
  next.reset();
  std::filesystem::remove_all(file.parent_path());
}

TEST_F(SaveDataTest, BoolsAreStoredAsOneOrZeroAndOnlyAOneReadsTrue) {
  SaveData::SetBool("tutorial", true);
  EXPECT_EQ(SaveData::GetInt("tutorial", 0), 1);
  SaveData::SetInt("tutorial", 2);
  // The stored 2 is neither 0 nor 1. It reads false even though the default is true, so the
  // default serves only for a missing key.
  EXPECT_FALSE(SaveData::GetBool("tutorial", true));
  EXPECT_TRUE(SaveData::GetBool("absent", true));
}

TEST_F(SaveDataTest, AnIntWiderThanTheGamesCountersIsReportedAndKeptAside) {
  // The largest 32-bit value is 2147483647, so this one can't be narrowed. The caller gets its
  // default, 3, and the full number stays readable under the new key.
  store->SetInt("coins", 5000000000LL);
  engine::log::Capture capture;
  EXPECT_EQ(SaveData::GetInt("coins", 3), 3);
  EXPECT_TRUE(
      capture.Contains("'coins' holds 5000000000, wider than the 32-bit value the game keeps; kept it aside "
                       "as 'coins.quarantined-1'",
                       engine::log::Level::Warn));
  EXPECT_EQ(store->GetInt("coins.quarantined-1"), 5000000000LL);
}

// The level counter as the content binds it (0..1000000): a stored value of another
// type or out of its range is reported and kept aside, and the level starts from the
// initial value, which is then stored without overwriting the bad one.
TEST_F(SaveDataTest, ALevelCounterOfTheWrongTypeOrRangeIsReportedAndKeptAsideNotReset) {
  struct Case {
    const char* name;
    std::function<void()> store;
    const char* warning;
  };
  for (const Case& c :
       {Case{"text", [&] { store->SetString("level", "seven"); }, "'level' holds a string, not an integer"},
        Case{"negative", [&] { store->SetInt("level", -4); }, "'level' holds -4, outside 0..1000000"},
        Case{"huge", [&] { store->SetInt("level", 2000000); }, "'level' holds 2000000, outside 0..1000000"}}) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty store and no bindings, so the key set aside is numbered 1
    // every time.
    store->DeleteAll();
    SaveData::OnStartup();
    c.store();
    // The capture starts before OnEnable, because the warnings come while the value is being
    // loaded.
    engine::log::Capture capture;
    auto* data = MakeAsset<IntScriptableData>("currentLevel", false);
    auto save = std::make_unique<SaveIntDataToSettings>();
    save->key = "level";
    data->_preprocessors.push_back(std::move(save));
    auto load = std::make_unique<LoadIntFromSettings>();
    load->key = "level";
    load->min = 0;
    load->max = 1000000;
    data->_initialisation = std::move(load);
    data->OnEnable();
    EXPECT_EQ(data->Value(), 0);
    EXPECT_TRUE(capture.Contains(c.warning, engine::log::Level::Warn)) << c.name;
    EXPECT_TRUE(capture.Contains("kept it aside as 'level.quarantined-1'", engine::log::Level::Warn));
    EXPECT_TRUE(store->HasKey("level.quarantined-1"));
  }
}

TEST_F(SaveDataTest, LongsRoundTripExactlyAsDecimalTextAndJunkIsAFormatError) {
  // 2^53 + 1 is the first whole number a double can't hold, so a trip through floating point would
  // come back as 9007199254740992.
  const int64_t big = (int64_t{1} << 53) + 1;
  SaveData::SetLong("big", big);
  EXPECT_EQ(SaveData::GetLong("big", 0), big);
  EXPECT_EQ(store->GetString("big"), "9007199254740993");
  EXPECT_EQ(SaveData::GetLong("absent", -7), -7);
  SaveData::SetString("junk", "12abc");
  // The leading 12 is not accepted on its own: trailing junk makes the whole text invalid.
  EXPECT_THROW(SaveData::GetLong("junk", 0), std::invalid_argument);
}

TEST_F(SaveDataTest, BindingAnAssetTwiceByItsNameSubscribesOnceButByAGivenNameTwice) {
  auto* coins = MakeAsset<IntScriptableData>("coins");
  store->SetInt("coins", 40);
  SaveData::RegisterSavedDataBank<int32_t>(*coins, 0);
  SaveData::RegisterSavedDataBank<int32_t>(*coins, 0);
  EXPECT_EQ(coins->Value(), 40);
  EXPECT_EQ(SaveData::RegisteredScriptableData().size(), 1u);
  EXPECT_EQ(EventProvider<BoxedValue>::Count(coins->Key()), 1u);
  // Under a given name each call subscribes again, so the count goes from 1 to 3. One SetValue
  // then reaches both keys.
  SaveData::RegisterSavedDataBank<int32_t>(*coins, "wallet", 3);
  SaveData::RegisterSavedDataBank<int32_t>(*coins, "wallet", 3);
  EXPECT_EQ(EventProvider<BoxedValue>::Count(coins->Key()), 3u);
  coins->SetValue(41);
  EXPECT_EQ(store->GetInt("coins"), 41);
  EXPECT_EQ(store->GetInt("wallet"), 41);
}

TEST_F(SaveDataTest, AnAccessorBindsToItsKeyAndTheStartUpHookUndoesEveryBinding) {
  IntDataAccessor volume("volume");
  store->SetInt("volume", 7);
  SaveData::RegisterSavedDataAccessor<int32_t>(volume, 1);
  SaveData::RegisterSavedDataAccessor<int32_t>(volume, 1);
  EXPECT_EQ(volume.Value(), 7);
  volume.SetValue(8);
  EXPECT_EQ(store->GetInt("volume"), 8);
  // Once the hook has run, the accessor still changes but nothing passes it on, so the store keeps
  // the 8.
  SaveData::OnStartup();
  EXPECT_TRUE(SaveData::RegisteredDataAccessors().empty());
  volume.SetValue(9);
  EXPECT_EQ(store->GetInt("volume"), 8);
}

// Hard is 2 and not 1, so storing its position instead of its value would show.
enum class Difficulty : int32_t { Easy = 0, Hard = 2 };

TEST_F(SaveDataTest, EnumsAreStoredAsIntsAndUnsupportedTypesAreALookupError) {
  auto* difficulty = MakeAsset<ScriptableData<Difficulty>>("difficulty");
  SaveData::RegisterSavedDataBankEnum(*difficulty, Difficulty::Hard);
  EXPECT_EQ(store->GetInt("difficulty"), 2);
  difficulty->SetValue(Difficulty::Easy);
  // Easy is 0, so the default has to be something else, or a missing key would look like a stored
  // Easy.
  EXPECT_EQ(store->GetInt("difficulty", -1), 0);
  auto* name = MakeAsset<StringScriptableData>("name");
  EXPECT_THROW(SaveData::RegisterSavedDataBank<std::string>(*name, "x"), std::out_of_range);
}

TEST_F(SaveDataTest, WithoutAStoreReadsGiveTheDefaultAndWritesAreDropped) {
  // The old engine is destroyed before the new one is made, and SaveData is left with no store.
  // The write of 3 is dropped, and the read gives its own default, 11.
  engine.reset();
  engine = std::make_unique<engine::Engine>();
  SaveData::SetInt("k", 3);
  EXPECT_EQ(SaveData::GetInt("k", 11), 11);
}

}  // namespace
