// Money saturates at the ends of a 32-bit value instead of wrapping negative.
#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/settings_store.h"
#include "game/kit/wallet.h"
#include "tests/game/support/game_test.h"

namespace {

class WalletTest : public gametest::GameTest {};

TEST_F(WalletTest, MoneySaturatesInsteadOfWrapping) {
  auto* money = MakeAsset<Kit::CurrencyData>("Money");
  money->SetValue(INT_MAX - 5);
  money->Add(1000);
  EXPECT_EQ(money->Value(), INT_MAX);
  EXPECT_EQ(store->GetInt("Money"), INT_MAX);
  money->SetValue(INT_MIN + 5);
  money->Add(-1000);
  EXPECT_EQ(money->Value(), INT_MIN);
  money->SetValue(10);
  money->Add(-3);
  EXPECT_EQ(money->Value(), 7);
}

}  // namespace
