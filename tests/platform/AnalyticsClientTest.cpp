// Tests of the analytics client: outbox, trace, bounding, and uploads to a local server.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/AnalyticsClient.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/HttpPost.h"
#include "platform/Log.h"
#include "platform/TestHttpServer.h"
#include "platform/Trace.h"

namespace dt {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr std::int64_t kCreated = 1700000000123;

// Polls a condition set by another thread; the timeout only ends a test that would hang.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = 20s) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::vector<AnalyticsParam> LevelStartParams() {
  // Deliberately not in alphabetical order, one parameter of each type.
  return {{"level", 3}, {"elapsed", 0.1f}, {"mode", std::string("classic")}};
}

class AnalyticsClientTest : public testing::Test {
 protected:
  void SetUp() override {
    Trace::SetRecording(true);
    Trace::ClearRecorded();
    // Unique per test and process: other build trees may run these tests at the same time.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = std::filesystem::path(::testing::TempDir()) /
            fmt::format("dicetrail_analytics_{}_{}.db", getpid(), name);
    RemoveOutbox();
  }
  void TearDown() override {
    Trace::SetRecording(false);
    Trace::ClearRecorded();
    RemoveOutbox();
  }
  void RemoveOutbox() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(path_.string() + suffix);
    }
  }

  AnalyticsClient::Settings Settings(std::string url = "") const {
    AnalyticsClient::Settings settings;
    settings.endpointUrl = std::move(url);
    settings.outboxPath = path_.string();
    settings.clock = [] { return kCreated; };
    settings.initialBackoff = 1ms;
    settings.maxBackoff = 5ms;
    settings.jitterSeed = 7;
    return settings;
  }

  std::vector<OutboxRow> OutboxRows() const {
    std::string error;
    auto outbox = AnalyticsOutbox::Open(path_.string(), &error);
    EXPECT_TRUE(outbox) << error;
    return outbox ? outbox->Oldest(10000) : std::vector<OutboxRow>{};
  }

  static std::vector<json> TraceEvents(std::string_view kind) {
    std::vector<json> events;
    for (const json& event : Trace::Recorded()) {
      if (event["event"] == kind) events.push_back(event);
    }
    return events;
  }

  std::filesystem::path path_;
};

TEST_F(AnalyticsClientTest, EventKeepsParameterOrderAndTypesInTraceAndOutbox) {
  {
    AnalyticsClient client(Settings());
    client.ReportEvent("level_start", LevelStartParams());
    client.ReportEvent("level_finish", {});
    EXPECT_EQ(client.QueuedCount(), 2u);
    client.SendNow();
  }

  std::vector<json> events = TraceEvents("analytics_event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "level_start");
  json params = events[0]["params"];
  EXPECT_EQ(params, json::parse(R"([{"key":"level","value":3},{"key":"elapsed","value":0.1},
                                    {"key":"mode","value":"classic"}])"));
  EXPECT_TRUE(params[0]["value"].is_number_integer());
  EXPECT_TRUE(params[1]["value"].is_number_float());
  EXPECT_EQ(events[1]["name"], "level_finish");
  EXPECT_EQ(events[1]["params"], json::array());
  std::vector<json> sends = TraceEvents("analytics_send");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0]["queued"], 2);

  // The outbox outlives the client.
  std::vector<OutboxRow> rows = OutboxRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "level_start");
  EXPECT_EQ(rows[0].paramsJson, R"({"level":3,"elapsed":0.1,"mode":"classic"})");
  EXPECT_EQ(rows[0].created, kCreated);
  EXPECT_EQ(rows[1].name, "level_finish");
  EXPECT_EQ(rows[1].paramsJson, "{}");
  EXPECT_LT(rows[0].id, rows[1].id);

  AnalyticsClient reopened(Settings());
  EXPECT_EQ(reopened.QueuedCount(), 2u);
}

TEST_F(AnalyticsClientTest, FullOutboxDropsOldestWithOneWarning) {
  LogCapture log;
  AnalyticsClient::Settings settings = Settings();
  settings.maxQueued = 3;
  AnalyticsClient client(settings);
  for (int i = 0; i < 6; ++i) client.ReportEvent("e" + std::to_string(i), {{"i", i}});

  EXPECT_EQ(client.QueuedCount(), 3u);
  std::vector<OutboxRow> rows = OutboxRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "e3");
  EXPECT_EQ(rows[2].name, "e5");
  EXPECT_EQ(log.Count("Warning: analytics: outbox full (3 events); dropping the oldest"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AnalyticsClientTest, UploadsEventsInOrderAndEmptiesOutbox) {
  TestHttpServer server({200});
  AnalyticsClient client(Settings(server.Url("/collect?game=dicetrail")));
  client.ReportEvent("level_start", LevelStartParams());
  client.ReportEvent("level_finish", {{"level", 3}, {"won", std::string("yes")}, {"time", 42.5f}});
  client.SendNow();

  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/collect?game=dicetrail");
  EXPECT_NE(requests[0].headers.find("\r\ncontent-type: application/json\r\n"), std::string::npos);
  // Each event carries its own id, a random UUID, besides what the game reported.
  json sent = json::parse(requests[0].body);
  ASSERT_EQ(sent["events"].size(), 2u);
  std::string first = sent["events"][0]["id"];
  std::string second = sent["events"][1]["id"];
  EXPECT_NE(first, second);
  EXPECT_EQ(requests[0].body,
            fmt::format(R"({{"events":[)"
                        R"({{"id":"{}","name":"level_start",)"
                        R"("params":{{"level":3,"elapsed":0.1,"mode":"classic"}},)"
                        R"("time":1700000000123}},)"
                        R"({{"id":"{}","name":"level_finish",)"
                        R"("params":{{"level":3,"won":"yes","time":42.5}},)"
                        R"("time":1700000000123}}]}})",
                        first, second));
  EXPECT_EQ(client.Stats().eventsSent, 2u);
  EXPECT_TRUE(OutboxRows().empty());
}

TEST_F(AnalyticsClientTest, EventsReportedLaterGoInTheirOwnBatches) {
  TestHttpServer server({200});
  AnalyticsClient::Settings settings = Settings(server.Url("/"));
  settings.batchSize = 2;
  AnalyticsClient client(settings);
  for (int i = 0; i < 5; ++i) client.ReportEvent("e", {{"i", i}});
  client.SendNow();

  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  std::vector<int> sent;
  for (const auto& request : server.Requests()) {
    json body = json::parse(request.body);
    EXPECT_LE(body["events"].size(), 2u);
    for (const json& event : body["events"]) sent.push_back(event["params"]["i"]);
  }
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 3, 4}));
}

struct RetryCase {
  std::vector<int> statuses;
  int failures;
};

class AnalyticsRetryTest : public AnalyticsClientTest,
                           public ::testing::WithParamInterface<RetryCase> {};

TEST_P(AnalyticsRetryTest, FailedUploadIsRetriedUntilAccepted) {
  TestHttpServer server(GetParam().statuses);
  AnalyticsClient client(Settings(server.Url("/collect")));
  client.ReportEvent("level_start", LevelStartParams());
  client.SendNow();

  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), GetParam().statuses.size());
  for (const auto& request : requests) EXPECT_EQ(request.body, requests[0].body);
  EXPECT_EQ(client.Stats().failures, GetParam().failures);
  EXPECT_EQ(client.Stats().eventsSent, 1u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AnalyticsRetryTest,
                         testing::Values(RetryCase{{500, 200}, 1}, RetryCase{{503, 404, 204}, 2},
                                         RetryCase{{301, 500, 500, 202}, 3}));

TEST_F(AnalyticsClientTest, GivesUpAfterMaxAttemptsUntilNextSend) {
  LogCapture log;
  TestHttpServer server({500, 500, 500, 200});
  AnalyticsClient::Settings settings = Settings(server.Url("/"));
  settings.maxAttempts = 3;
  AnalyticsClient client(settings);
  client.ReportEvent("level_finish", {});
  client.SendNow();

  ASSERT_TRUE(WaitUntil([&] { return client.Stats().sendsGivenUp == 1; }));
  EXPECT_EQ(client.Stats().failures, 3);
  EXPECT_EQ(client.QueuedCount(), 1u);

  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_TRUE(log.Contains(
      "Warning: analytics: upload failed 3 times (HTTP status 500); 1 events stay queued until "
      "the next send"));
}

TEST_F(AnalyticsClientTest, UnreachableEndpointKeepsEventsAndStopsPromptly) {
  AnalyticsClient::Settings settings =
      Settings(fmt::format("http://127.0.0.1:{}/collect", TestHttpServer::UnusedPort()));
  settings.maxAttempts = 0;
  settings.initialBackoff = 60s;
  settings.maxBackoff = 60s;
  auto client = std::make_unique<AnalyticsClient>(settings);
  AnalyticsClient::SetInstance(client.get());
  client->ReportEvent("level_start", LevelStartParams());
  client->ReportEvent("level_finish", {});
  client->SendNow();

  ASSERT_TRUE(WaitUntil([&] { return client->Stats().failures >= 1; }));
  EXPECT_EQ(client->QueuedCount(), 2u);
  // The uploader now waits out a minute of backoff; the destructor must not.
  LogCapture log;
  auto start = std::chrono::steady_clock::now();
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("did not stop"), line.npos);
  EXPECT_EQ(AnalyticsClient::Instance(), nullptr);
  EXPECT_EQ(OutboxRows().size(), 2u);
}

TEST_F(AnalyticsClientTest, DestructorAbandonsRequestWithoutReply) {
  TestHttpServer server({0});
  AnalyticsClient::Settings settings = Settings(server.Url("/"));
  settings.requestTimeout = 60s;
  settings.connectTimeout = 60s;
  auto client = std::make_unique<AnalyticsClient>(settings);
  client->ReportEvent("level_start", {});
  client->SendNow();
  ASSERT_TRUE(server.WaitForRequests(1));

  LogCapture log;
  auto start = std::chrono::steady_clock::now();
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("did not stop"), line.npos);
  EXPECT_EQ(OutboxRows().size(), 1u);
}

TEST_F(AnalyticsClientTest, UnusableEndpointIsReportedOnceAndEventsStayQueued) {
  for (std::string url : {"https://collect.example.com/v1", "ftp://example.com", "example.com"}) {
    LogCapture log;
    AnalyticsClient::Settings settings = Settings(url);
    settings.outboxPath = ":memory:";
    AnalyticsClient client(settings);
    client.ReportEvent("level_start", {});
    client.SendNow();
    ASSERT_EQ(log.Lines().size(), 1u) << url;
    EXPECT_EQ(log.Lines()[0].rfind("Warning: analytics: not uploading to " + url + ": ", 0), 0u)
        << log.Lines()[0];
    EXPECT_EQ(client.Stats().attempts, 0);
    EXPECT_EQ(client.QueuedCount(), 1u);
  }
  LogCapture log;
  AnalyticsClient client(Settings("https://collect.example.com/v1"));
  EXPECT_NE(log.Lines()[0].find("https URLs are not supported (no TLS library)"),
            std::string::npos);
}

TEST_F(AnalyticsClientTest, CorruptOutboxFileFallsBackToMemory) {
  std::ofstream(path_) << "this is not a database, it is a text file of some length\n";
  LogCapture log;
  AnalyticsClient client(Settings());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("keeping events in memory only"), std::string::npos);
  client.ReportEvent("level_start", {{"name", std::string("bad \xff utf-8")}});
  EXPECT_EQ(client.QueuedCount(), 1u);
}

struct RetryDelayCase {
  int failures;
  double jitter;
  std::chrono::milliseconds expected;
};

TEST(AnalyticsRetryDelayTest, DoublesFromInitialUpToMaximumWithJitterInUpperHalf) {
  AnalyticsClient::Settings settings;
  settings.initialBackoff = 500ms;
  settings.maxBackoff = 60s;
  const RetryDelayCase cases[] = {
      {1, 1.0, 500ms}, {1, 0.0, 250ms},  {2, 1.0, 1000ms}, {3, 0.5, 1500ms},
      {7, 1.0, 32s},   {8, 1.0, 60s},    {8, 0.0, 30s},    {1000, 1.0, 60s},
      {0, 1.0, 500ms}, {2, 7.0, 1000ms}, {2, -1.0, 500ms},
  };
  for (const RetryDelayCase& c : cases) {
    EXPECT_EQ(AnalyticsClient::RetryDelay(settings, c.failures, c.jitter), c.expected)
        << c.failures << " failures, jitter " << c.jitter;
  }
}

TEST(HttpPostTest, ParsesHttpUrls) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/collect?x=1", "127.0.0.1", 8080, "/collect?x=1"},
      {"http://stats.local", "stats.local", 80, "/"},
      {"HTTP://stats.local?x", "stats.local", 80, "/?x"},
      {"http://[::1]:81/a#frag", "::1", 81, "/a"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<HttpUrl> url = HttpPost::ParseUrl(c.url, &error);
    ASSERT_TRUE(url) << c.url << ": " << error;
    EXPECT_EQ(url->host, c.host) << c.url;
    EXPECT_EQ(url->port, c.port) << c.url;
    EXPECT_EQ(url->path, c.path) << c.url;
  }
}

TEST(HttpPostTest, RefusesUrlsItCannotServe) {
  for (const char* url :
       {"https://stats.local/", "http://", "http://:80/", "http://h:0", "http://h:65536",
        "http://h:", "http://h:8x", "http://user@h/", "http://[::1", "stats.local/collect"}) {
    std::string error;
    EXPECT_FALSE(HttpPost::ParseUrl(url, &error)) << url;
    EXPECT_FALSE(error.empty()) << url;
  }
}

}  // namespace
}  // namespace dt
