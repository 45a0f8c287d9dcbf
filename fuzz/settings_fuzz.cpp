// libFuzzer target: stored values as an edited or damaged settings file would hold
// them, read back through the settings store. Each input is a list of rows (key, kind,
// storage class, value) written straight into the file, then each key is read as one
// of the three types. A read either gives the stored value (its kind and form match)
// or the default, and then the value must stand, unchanged, under the key's first
// "<key>.quarantined-N": nothing is ever lost. Then values written through the store
// must read back as written. Any broken promise traps. See docs/fuzzing.md.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

sqlite3* g_raw = nullptr;
std::unique_ptr<engine::SettingsStore> g_store;

struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  std::string Take(size_t len) {
    len = len < n ? len : n;
    std::string s(reinterpret_cast<const char*>(p), len);
    p += len;
    n -= len;
    return s;
  }
};

// One row as the file holds it: kind (1 int, 2 float, 3 string) and the value column.
struct Row {
  std::string key;
  int kind = 0;
  int column = SQLITE_NULL;
  int64_t i = 0;
  double d = 0;
  std::string text;
};

bool ReadRow(const std::string& key, Row& out) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(g_raw, "SELECT kind, value FROM settings WHERE key = ?1", -1, &q, nullptr);
  sqlite3_bind_text(q, 1, key.data(), int(key.size()), SQLITE_STATIC);
  bool found = sqlite3_step(q) == SQLITE_ROW;
  if (found) {
    out.key = key;
    out.kind = sqlite3_column_int(q, 0);
    out.column = sqlite3_column_type(q, 1);
    out.i = sqlite3_column_int64(q, 1);
    out.d = sqlite3_column_double(q, 1);
    const void* b = sqlite3_column_blob(q, 1);
    out.text.assign(b ? static_cast<const char*>(b) : "", size_t(sqlite3_column_bytes(q, 1)));
  }
  sqlite3_finalize(q);
  return found;
}

bool Same(const Row& a, const Row& b) {
  return a.kind == b.kind && a.column == b.column && a.text == b.text &&
         (a.column != SQLITE_FLOAT || std::memcmp(&a.d, &b.d, sizeof a.d) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetLevel(engine::log::Level::Off);
  // On a memory file system, so a store's sync per write costs nothing.
  std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::filesystem::path file = dir / ("rs_settings_fuzz_" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  g_store = engine::SettingsStore::Open(file);
  Check(g_store->IsPersistent());
  Check(sqlite3_open(file.c_str(), &g_raw) == SQLITE_OK);
  sqlite3_exec(g_raw, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  sqlite3_exec(g_raw, "DELETE FROM settings", nullptr, nullptr, nullptr);
  std::vector<std::string> keys;
  while (in.n > 2 && keys.size() < 16) {
    std::string key = in.Take(in.Byte() % 24);
    uint8_t kind = in.Byte(), form = in.Byte();
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(g_raw, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES (?1, ?2, ?3)", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(q, 2, 1 + kind % 3);
    switch (form % 5) {
      case 0: {
        int64_t v = 0;
        std::string b = in.Take(8);
        std::memcpy(&v, b.data(), b.size());
        sqlite3_bind_int64(q, 3, v);
        break;
      }
      case 1: {
        double v = 0;
        std::string b = in.Take(8);
        std::memcpy(&v, b.data(), b.size());
        sqlite3_bind_double(q, 3, v);
        break;
      }
      case 2: {
        std::string t = in.Take(in.Byte() % 40);
        sqlite3_bind_text(q, 3, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        std::string t = in.Take(in.Byte() % 40);
        sqlite3_bind_blob(q, 3, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
      }
      default: sqlite3_bind_null(q, 3);
    }
    if (sqlite3_step(q) == SQLITE_DONE) keys.push_back(key);
    sqlite3_finalize(q);
  }

  for (const std::string& key : keys) {
    Row before;
    if (!ReadRow(key, before)) continue;  // written over by a later row of the same key
    const int as = 1 + static_cast<int>(key.size() + before.text.size()) % 3;
    bool fits = before.kind == as && (as == 1   ? before.column == SQLITE_INTEGER
                                      : as == 2 ? before.column == SQLITE_FLOAT || before.column == SQLITE_NULL
                                                : before.column == SQLITE_TEXT);
    if (as == 1) {
      int64_t v = g_store->GetInt(key, 77);
      if (fits) Check(v == before.i);
      else Check(v == 77);
    } else if (as == 2) {
      float v = g_store->GetFloat(key, 7.5f);
      if (fits)
        Check(before.column == SQLITE_NULL ? std::isnan(v)
                                           : (v == float(before.d) || (std::isnan(v) && std::isnan(float(before.d)))));
      else Check(v == 7.5f);
    } else {
      std::string v = g_store->GetString(key, "dflt");
      if (fits) Check(v == before.text);
      else Check(v == "dflt");
    }
    Row now;
    if (fits) {
      Check(ReadRow(key, now) && Same(now, before));
      continue;
    }
    // Set aside, never lost: the first free quarantine name holds it exactly.
    Check(!ReadRow(key, now));
    bool kept = false;
    for (int n = 1; n <= 1000 && !kept; ++n) {
      Row aside;
      if (ReadRow(key + ".quarantined-" + std::to_string(n), aside)) kept = Same(aside, before);
    }
    Check(kept);
  }

  // Values written through the store read back as written, whatever the key.
  for (const std::string& key : keys) {
    int64_t i = int64_t(key.size()) * 1000003 - int64_t(in.n);
    Check(g_store->SetInt(key, i) && g_store->GetInt(key, 0) == i);
    Check(g_store->SetString(key, key) && g_store->GetString(key) == key);
    Check(g_store->SetFloat(key, 0.25f) && g_store->GetFloat(key) == 0.25f);
  }
  return 0;
}
