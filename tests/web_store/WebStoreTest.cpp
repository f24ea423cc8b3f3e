// The browser's store (one localStorage item per save), built for the desktop against a map in
// place of localStorage: a group lands in one write or not at all, a cancelled group puts back
// what was there before it, a refused write keeps the item as it was, and a damaged item is kept
// aside.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/Store.h"

namespace {

// What the page's localStorage holds, and how it answers.
std::map<std::string, std::string> storage;
int writes = 0;
bool writesRefused = false;
bool storageRefused = false;

}  // namespace

extern "C" char* dt_storage_read(const char* key, int* failed) {
  if (storageRefused) {
    *failed = 1;
    return nullptr;
  }
  auto it = storage.find(key);
  return it == storage.end() ? nullptr : strdup(it->second.c_str());
}

// Null when written, else the browser's reason.
extern "C" char* dt_storage_write(const char* key, const char* text) {
  if (writesRefused || storageRefused) return strdup("QuotaExceededError");
  ++writes;
  storage[key] = text;
  return nullptr;
}

extern "C" int dt_storage_exists(const char* key) {
  return storage.count(key) ? 1 : 0;
}

extern "C" void dt_storage_remove(const char* key) {
  storage.erase(key);
}

extern "C" void dt_storage_watch(const char*, const char*) {}

extern "C" int dt_storage_take_change() {
  return 0;
}

namespace dt {
namespace {

constexpr const char* kItem = "dicetrail:save";

class WebStoreTest : public ::testing::Test {
 protected:
  WebStoreTest() {
    storage.clear();
    writes = 0;
    writesRefused = storageRefused = false;
  }
  // The values the page would find after a reload.
  static nlohmann::json Stored() {
    auto it = storage.find(kItem);
    return it == storage.end() ? nlohmann::json() : nlohmann::json::parse(it->second);
  }
};

TEST_F(WebStoreTest, ACancelledGroupLeavesTheValuesAndTheItemAsBefore) {
  auto store = Store::Open("save");
  store->SetInt("level", 1);
  ASSERT_EQ(Stored(), nlohmann::json({{"level", 1}}));
  const int writesBefore = writes;
  store->BeginGroup();
  store->SetInt("level", 2);
  store->BeginGroup();
  store->SetInt("money", 8);
  store->CommitGroup();  // an inner commit is no commit
  store->CancelGroup();
  EXPECT_EQ(store->GroupDepth(), 0);
  EXPECT_EQ(store->GetInt("level", 0), 1);
  EXPECT_FALSE(store->HasKey("money"));
  EXPECT_EQ(writes, writesBefore) << "a cancelled group writes nothing";
  EXPECT_EQ(Stored(), nlohmann::json({{"level", 1}}));

  // An inner group cancelled inside an outer one drops the whole outer group, at once.
  store->BeginGroup();
  store->SetInt("level", 6);
  store->BeginGroup();
  store->SetInt("money", 7);
  EXPECT_EQ(store->GetInt("money", 0), 7) << "a group reads its own writes";
  store->CancelGroup();
  EXPECT_EQ(store->GetInt("level", 0), 1);
  EXPECT_FALSE(store->HasKey("money"));
  store->SetInt("level", 9);  // still inside the failed outer group
  store->CommitGroup();
  EXPECT_EQ(store->GetInt("level", 0), 1);
  EXPECT_EQ(writes, writesBefore);

  // A group left by an exception is cancelled too.
  try {
    StoreGroup group(*store);
    store->SetInt("level", 5);
    throw std::runtime_error("left mid-win");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store->GetInt("level", 0), 1);

  // A committed group is one write of all its values.
  {
    StoreGroup group(*store);
    store->SetInt("level", 3);
    store->SetInt("money", 9);
  }
  EXPECT_EQ(writes, writesBefore + 1);
  EXPECT_EQ(Stored(), nlohmann::json({{"level", 3}, {"money", 9}}));
  EXPECT_EQ(Store::Open("save")->GetInt("money", 0), 9);
}

// A write the browser refuses (a full storage) moves the session into memory with every value
// it had, the refused group whole; the item keeps what was saved before, and nothing later
// reaches it. It is said once.
TEST_F(WebStoreTest, ARefusedWriteKeepsTheSessionGoingInMemoryWithWholeGroups) {
  auto store = Store::Open("save");
  store->SetInt("power", 7);
  store->SetInt("level", 1);
  writesRefused = true;
  {
    StoreGroup group(*store);
    store->SetInt("level", 2);
    store->SetInt("money", 8);
  }
  EXPECT_TRUE(store->InMemory());
  EXPECT_EQ(store->GetInt("power", 0), 7);
  EXPECT_EQ(store->GetInt("level", 0), 2);
  EXPECT_EQ(store->GetInt("money", 0), 8);
  EXPECT_NE(store->LastProblem().find("could not be written (QuotaExceededError"),
            std::string::npos)
      << store->LastProblem();
  const std::string problem = store->LastProblem();
  writesRefused = false;
  store->BeginGroup();
  store->SetInt("level", 3);
  store->CancelGroup();
  EXPECT_EQ(store->GetInt("level", 0), 2) << "a cancelled group in memory leaves nothing";
  {
    StoreGroup group(*store);
    store->SetInt("level", 4);
  }
  EXPECT_EQ(store->GetInt("level", 0), 4);
  EXPECT_EQ(Stored(), nlohmann::json({{"level", 1}, {"power", 7}}));
  EXPECT_EQ(store->LastProblem(), problem);
}

// A hand-edited item: only whole numbers in the int range count, anything else is absent.
TEST_F(WebStoreTest, OnlyWholeNumbersInTheIntRangeAreRead) {
  storage[kItem] = R"({"level": 4, "money": 2147483647, "low": -2147483648, "big": 2147483648,)"
                   R"( "small": -2147483649, "half": 1.5, "text": "7", "flag": true})";
  LogCapture log;
  auto store = Store::Open("save");
  EXPECT_EQ(store->LastProblem(), "");
  EXPECT_EQ(store->GetInt("level", 0), 4);
  EXPECT_EQ(store->GetInt("big", -1), -1) << "a value out of range takes the default";
  EXPECT_EQ(store->GetInt("money", 0), 2147483647);
  EXPECT_EQ(store->GetInt("low", 0), -2147483647 - 1);
  for (const char* absent : {"big", "small", "half", "text", "flag"})
    EXPECT_FALSE(store->HasKey(absent)) << absent;
  // Each value the game cannot use is said once, however often it is read.
  int said = 0;
  for (const std::string& line : log.Lines()) said += line.find("cannot be used") != line.npos;
  EXPECT_EQ(said, 5);
  // The next save of the item leaves them out.
  store->SetInt("level", 5);
  EXPECT_EQ(Stored(),
            nlohmann::json({{"level", 5}, {"low", -2147483647 - 1}, {"money", 2147483647}}));
}

TEST_F(WebStoreTest, ADamagedItemIsKeptAsideAndRefusedStoragePlaysInMemory) {
  storage[kItem] = "{not json";
  auto store = Store::Open("save", 0);
  EXPECT_FALSE(store->HasKey("level"));
  EXPECT_NE(store->LastProblem().find("is damaged"), std::string::npos);
  int aside = 0;
  for (auto& [key, text] : storage)
    if (key.rfind(std::string(kItem) + ".damaged-", 0) == 0 && text == "{not json") ++aside;
  EXPECT_EQ(aside, 1);

  storage.clear();
  storageRefused = true;
  auto refused = Store::Open("save");
  EXPECT_TRUE(refused->InMemory());
  refused->SetInt("level", 4);
  EXPECT_EQ(refused->GetInt("level", 0), 4);
  refused->BeginGroup();
  refused->SetInt("level", 5);
  refused->CancelGroup();
  EXPECT_EQ(refused->GetInt("level", 0), 4);
}

}  // namespace
}  // namespace dt
