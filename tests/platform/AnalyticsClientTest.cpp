// Tests of the analytics client: outbox, trace, bounding, and uploads to a local server.

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/AnalyticsClient.h"
#include "platform/AnalyticsEventJson.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/AnalyticsUploader.h"
#include "platform/Log.h"
#include "platform/TestHttpServer.h"
#include "platform/TraceRecording.h"
#include "robustness/ChildProcess.h"

namespace dt {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Takes the analytics client through its whole path: ReportEvent queues an event, a worker writes
// it to an SQLite outbox, and SendNow has the stored events posted in batches to a local server
// that plays scripted replies. The base fixture gives each test its own outbox file, a fixed clock
// and short backoffs; the fixtures derived from it add TLS, a name lookup that gets no answer, and
// the game binary itself. Since the worker runs on another thread, tests wait on the client's
// counters before they read requests, and reopen the outbox file to see what was stored.
constexpr std::int64_t kCreated = 1700000000123;

// Polls a condition set by another thread; the timeout only ends a test that would hang.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = 20s) {
  // A steady clock keeps changes of the system time out of the wait. The condition is tested
  // before the deadline, so it runs at least once and a condition that already holds returns
  // without sleeping.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Looks for part of a line, because the warnings carry counts, paths and error texts around the
// words a test knows.
bool HasLineWith(const LogCapture& log, std::string_view text) {
  for (const std::string& line : log.Lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<AnalyticsParam> LevelStartParams() {
  // Deliberately not in alphabetical order, one parameter of each type.
  return {{"level", 3}, {"elapsed", 0.1f}, {"mode", std::string("classic")}};
}

class AnalyticsClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // The collectors are on loopback: a proxy from the test's environment must not step in.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      unsetenv(name);
    }
    Trace::SetRecording(true);
    // The recording is shared by the whole process, so what an earlier test left there would be
    // counted by TraceEvents.
    Trace::ClearRecorded();
    // Unique per test and process: other build trees may run these tests at the same time.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash, as in
    // "KeepsTheConnectionAliveBetweenSends/Https"; left in, it would make the file name point into
    // a directory that does not exist.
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
    // SQLite in write-ahead mode keeps -wal and -shm files beside the database, and they have to
    // go with it. Removing a file that is not there is no error, so this works before the first
    // use too.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(path_.string() + suffix);
    }
    for (const std::filesystem::path& file : AsideFiles()) std::filesystem::remove(file);
  }
  // The files that events were kept in beside the outbox, waiting for the next start.
  std::vector<std::filesystem::path> AsideFiles() const {
    std::vector<std::filesystem::path> files;
    const std::string prefix = path_.filename().string() + "-aside-";
    for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path())) {
      // Searching backwards from position 0 can match only at the start, so this is a test for the
      // prefix. The prefix holds the full outbox file name, which keeps the files of other tests
      // out.
      if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
    }
    return files;
  }

  // With the default empty URL there is no collector and events just stay queued. The backoffs of
  // a few milliseconds let tests go through several retries quickly, and the fixed seed makes the
  // jitter repeatable.
  AnalyticsClient::Settings Settings(std::string url = "") const {
    AnalyticsClient::Settings settings;
    settings.endpointUrl = std::move(url);
    settings.outboxPath = path_.string();
    // Every event gets the same creation time, so tests can compare the time in outbox rows and
    // request bodies exactly.
    settings.clock = [] { return kCreated; };
    settings.initialBackoff = 1ms;
    settings.maxBackoff = 5ms;
    settings.jitterSeed = 7;
    return settings;
  }

  // Opens its own connection to the file, so it sees only what the worker has already written.
  // Call it once the client is gone, the queue has drained or WaitUntilStored has returned true. A
  // failed open is recorded as a test failure and gives an empty list.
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
    // No endpoint is set, so the call leaves both events queued; what it adds is the one
    // analytics_send trace entry with the queue's length.
    client.SendNow();
  }

  std::vector<json> events = TraceEvents("analytics_event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "level_start");
  json params = events[0]["params"];
  // In the trace the parameters are an array of key and value pairs, so this comparison checks
  // their order as well. The value reported as 0.1f must come out as 0.1; widened to double it
  // would read 0.10000000149 and the comparison would fail.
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
  // Compared as text on purpose: nlohmann::json sorts the keys of an object, so parsing would put
  // "elapsed" first and hide a wrong order.
  EXPECT_EQ(rows[0].paramsJson, R"({"level":3,"elapsed":0.1,"mode":"classic"})");
  EXPECT_EQ(rows[0].created, kCreated);
  EXPECT_EQ(rows[1].name, "level_finish");
  EXPECT_EQ(rows[1].paramsJson, "{}");
  EXPECT_LT(rows[0].id, rows[1].id);

  AnalyticsClient reopened(Settings());
  // The count is right as soon as the constructor returns: the rows left by the earlier client are
  // part of the queue from the start.
  EXPECT_EQ(reopened.QueuedCount(), 2u);
}

TEST_F(AnalyticsClientTest, FullOutboxDropsOldestWithOneWarning) {
  LogCapture log;
  AnalyticsClient::Settings settings = Settings();
  settings.maxQueued = 3;
  {
    AnalyticsClient client(settings);
    // The queue is full after e2. Then e3 pushes out e0, e4 pushes out e1 and e5 pushes out e2,
    // and the three drops share one warning.
    for (int i = 0; i < 6; ++i) client.ReportEvent("e" + std::to_string(i), {{"i", i}});
    EXPECT_EQ(client.QueuedCount(), 3u);
  }
  // The worker writes the outbox; it has finished once the client is gone.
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
  // The body is compared as text to pin the order of the keys too. The ids are random, so they are
  // taken from the parsed body and put into the expected text; doubled braces stand for single
  // ones in the format string.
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
  // Read while the client is still alive, so this relies on the rows being deleted by the time
  // QueuedCount reaches 0.
  EXPECT_TRUE(OutboxRows().empty());
}

// Ids tell the collector one event from another: every session draws new ones, and an event
// that waited in the outbox over a restart keeps the id it was reported with.
TEST_F(AnalyticsClientTest, EventIdsDifferAcrossSessionsAndSurviveARestart) {
  std::vector<std::string> waiting;
  {
    AnalyticsClient offline(Settings());  // no collector: the events wait in the outbox
    offline.ReportEvent("level_start", {{"level", 1}});
    offline.ReportEvent("level_finish", {{"level", 1}});
  }
  for (const OutboxRow& row : OutboxRows()) waiting.push_back(row.uid);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_NE(waiting[0], waiting[1]);

  // A first reply that fails: the resend must carry the same ids.
  TestHttpServer server({500, 200});
  AnalyticsClient client(Settings(server.Url("/collect")));
  client.ReportEvent("level_start", {{"level", 2}});
  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body, requests[0].body);
  json events = json::parse(requests[0].body)["events"];
  // Two events from the offline session and one from this session travel in one request, the
  // oldest first, which is why the waiting ids are expected at 0 and 1.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["id"], waiting[0]);
  EXPECT_EQ(events[1]["id"], waiting[1]);
  const std::string fresh = events[2]["id"];
  // A UUID in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(fresh.size(), 36u) << fresh;
  EXPECT_NE(fresh, waiting[0]) << "a new session drew the ids of the one before";
  EXPECT_NE(fresh, waiting[1]);
}

// An outbox written before events had ids: its events get ids when it is opened, one each, and
// keep them when they are sent again.
TEST_F(AnalyticsClientTest, AnOldOutboxsEventsGetIdsThatStayOnResend) {
  // The old table is made with plain SQL because it has to lack the column for an event's own id.
  // Its three rows have only a row number, a name, parameters and a time.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TABLE analytics_outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "name TEXT NOT NULL, params TEXT NOT NULL, created INTEGER NOT NULL);"
                   "INSERT INTO analytics_outbox (name, params, created) VALUES "
                   "('level_start', '{\"level\":1}', 5), ('level_finish', '{\"level\":1}', 6),"
                   "('level_start', '{\"level\":2}', 7);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  // The test's own connection is closed before the client opens the file, so the client is the
  // only one using it while the rows get their ids.
  sqlite3_close(db);
  TestHttpServer server({500, 200});
  AnalyticsClient client(Settings(server.Url("/collect")));
  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body, requests[0].body);
  json events = json::parse(requests[0].body)["events"];
  ASSERT_EQ(events.size(), 3u);
  std::set<std::string> ids;
  for (const json& event : events) {
    ASSERT_TRUE(event["id"].is_string()) << event.dump();
    // Asks only for the length of a UUID's hex digits, not for an exact form; that the ids differ
    // is left to the set, which must end up with three members.
    EXPECT_GE(event["id"].get<std::string>().size(), 32u) << event.dump();
    ids.insert(event["id"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(events[2]["params"]["level"], 2);
}

TEST_F(AnalyticsClientTest, EventsReportedLaterGoInTheirOwnBatches) {
  // The single scripted reply has to serve for all the requests here: five events in batches of at
  // most two need three or more.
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
    // Only the upper limit of a batch is checked, so the split is free, for example 2, 2 and 1.
    // The joined list below shows that nothing is lost, repeated or out of order.
    EXPECT_LE(body["events"].size(), 2u);
    for (const json& event : body["events"]) sent.push_back(event["params"]["i"]);
  }
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The collector gives the statuses in order, one per request. Only the last is a 2xx, so failures
// is one less than their number: 503, 404, 204 makes three requests and two failures.
struct RetryCase {
  std::vector<int> statuses;
  int failures;
};

// Printed by the replies, so the names ctest gives these cases stay the same across builds.
void PrintTo(const RetryCase& c, std::ostream* out) {
  *out << fmt::format("{}", fmt::join(c.statuses, " "));
}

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
  // A retry repeats the body byte for byte, ids included, which lets a collector recognize an
  // event it has already taken.
  for (const auto& request : requests) EXPECT_EQ(request.body, requests[0].body);
  EXPECT_EQ(client.Stats().failures, GetParam().failures);
  EXPECT_EQ(client.Stats().eventsSent, 1u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AnalyticsRetryTest,
                         testing::Values(RetryCase{{500, 200}, 1}, RetryCase{{503, 404, 204}, 2},
                                         RetryCase{{301, 500, 500, 202}, 3}),
                         [](const testing::TestParamInfo<RetryCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the statuses are joined as in "503_404_204".
                           return fmt::format("{}", fmt::join(info.param.statuses, "_"));
                         });

TEST_F(AnalyticsClientTest, GivesUpAfterMaxAttemptsUntilNextSend) {
  LogCapture log;
  // The three failures use up the first send, since maxAttempts is 3. The 200 is reached only if
  // the second SendNow starts a new round of attempts, which makes four requests in all.
  TestHttpServer server({500, 500, 500, 200});
  AnalyticsClient::Settings settings = Settings(server.Url("/"));
  settings.maxAttempts = 3;
  AnalyticsClient client(settings);
  client.ReportEvent("level_finish", {});
  client.SendNow();

  ASSERT_TRUE(WaitUntil([&] { return client.Stats().sendsGivenUp == 1; }));
  EXPECT_EQ(client.Stats().failures, 3);
  EXPECT_EQ(client.QueuedCount(), 1u);

  // Besides starting the new round, this call brings the worker's warning to the log, so the check
  // for the warning has to come after it.
  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_TRUE(log.Contains(
      "Warning: analytics: upload failed 3 times (HTTP status 500); 1 events stay queued until "
      "the next send"));
}

TEST_F(AnalyticsClientTest, UnusableEndpointIsReportedOnceAndEventsStayQueued) {
  struct Case {
    std::string url;
    std::string quoted;  // as the warning shows it: control characters escaped
  };
  const Case cases[] = {
      {"http://127.0.0.1/x HTTP/1.1\r\nX-Injected: yes",
       R"("http://127.0.0.1/x HTTP/1.1\r\nX-Injected: yes")"},
      {"http://127.0.0.1/x\nX-Injected: yes", R"("http://127.0.0.1/x\nX-Injected: yes")"},
      {"https://collect.example.com/a b", R"("https://collect.example.com/a b")"},
      {"ftp://example.com", R"("ftp://example.com")"},
      {"example.com", R"("example.com")"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    AnalyticsClient::Settings settings = Settings(c.url);
    // Each case gets a private database in memory. With the shared file, the event that stays
    // queued in one case would be counted again in the next.
    settings.outboxPath = ":memory:";
    AnalyticsClient client(settings);
    client.ReportEvent("level_start", {});
    client.SendNow();
    ASSERT_EQ(log.Lines().size(), 1u) << c.quoted;
    EXPECT_EQ(log.Lines()[0].rfind("Warning: analytics: not uploading to " + c.quoted + ": ", 0),
              0u)
        << log.Lines()[0];
    // The line breaks in the URL must appear escaped; written as they are, they would split the
    // warning and let the URL put lines of its own into the log.
    EXPECT_EQ(log.Lines()[0].find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(client.Stats().attempts, 0);
    EXPECT_EQ(client.QueuedCount(), 1u);
  }
}

TEST_F(AnalyticsClientTest, CorruptOutboxFileFallsBackToMemory) {
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // the client tries to open it as a database.
  std::ofstream(path_) << "this is not a database, it is a text file of some length\n";
  LogCapture log;
  AnalyticsClient client(Settings());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("keeping events in memory only"), std::string::npos);
  // The byte 0xff is not valid UTF-8, and nlohmann::json by default throws when it writes such a
  // string. The event has to be queued all the same.
  client.ReportEvent("level_start", {{"name", std::string("bad \xff utf-8")}});
  EXPECT_EQ(client.QueuedCount(), 1u);
}

// Plain http and https (trusting the test CA) must behave alike.
class AnalyticsSchemeTest : public AnalyticsClientTest, public testing::WithParamInterface<bool> {
 protected:
  static bool Tls() { return GetParam(); }
  // The replies are given out in order, one per request. The server speaks TLS only in the Https
  // variant, and SettingsFor makes the matching choice for the client, so the two are used
  // together.
  static TestHttpServer::Config Collector(std::vector<TestHttpServer::Reply> replies) {
    TestHttpServer::Config config;
    config.replies = std::move(replies);
    if (Tls()) config.tls = Certificates().server;
    return config;
  }
  AnalyticsClient::Settings SettingsFor(std::string url) const {
    AnalyticsClient::Settings settings = Settings(std::move(url));
    if (Tls()) settings.testCaFile = Certificates().caFile;
    return settings;
  }
  static const TestCertificates& Certificates() {
    std::string error;
    const TestCertificates* certificates = TestCertificates::Get(&error);
    if (!certificates) ADD_FAILURE() << error;
    assert(certificates);
    return *certificates;
  }
};

// Gives the boolean parameter a readable test name, ending in /Http or /Https.
std::string SchemeName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "Https" : "Http";
}

TEST_P(AnalyticsSchemeTest, KeepsTheConnectionAliveBetweenSends) {
  TestHttpServer server(Collector({{200}}));
  AnalyticsClient client(SettingsFor(server.Url("/collect")));
  client.ReportEvent("level_start", LevelStartParams());
  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  client.ReportEvent("level_finish", {});
  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));

  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The server numbers its connections from 1. Seeing 1 on both requests means that the second
  // send used the connection of the first; a new one would carry a higher number.
  EXPECT_EQ(requests[0].connection, 1);
  EXPECT_EQ(requests[1].connection, 1);
  EXPECT_EQ(json::parse(requests[1].body)["events"][0]["name"], "level_finish");
  EXPECT_EQ(client.Stats().failures, 0);
}

TEST_P(AnalyticsSchemeTest, UnreachableEndpointKeepsEventsAndStopsPromptly) {
  AnalyticsClient::Settings settings = SettingsFor(fmt::format(
      "{}://127.0.0.1:{}/collect", Tls() ? "https" : "http", TestHttpServer::UnusedPort()));
  settings.maxAttempts = 0;
  // Jitter picks a delay from the upper half of the backoff, so the first retry waits between 30 s
  // and 60 s. A destructor that sat through it would break the 30 s limit below.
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
  // The destructor has to withdraw the client as the global instance; otherwise Instance would
  // return a pointer to a destroyed object.
  EXPECT_EQ(AnalyticsClient::Instance(), nullptr);
  EXPECT_EQ(OutboxRows().size(), 2u);
}

TEST_P(AnalyticsSchemeTest, DestructorAbandonsRequestWithoutReply) {
  TestHttpServer server(Collector({{0, TestHttpServer::Fault::kHang}}));
  AnalyticsClient::Settings settings = SettingsFor(server.Url("/"));
  // Both timeouts lie well above the 30 s allowed to the destructor, so only cancelling the
  // request can end it in time, not the request running out by itself.
  settings.requestTimeout = 60s;
  settings.connectTimeout = 60s;
  auto client = std::make_unique<AnalyticsClient>(settings);
  client->ReportEvent("level_start", {});
  client->SendNow();
  // Makes sure that the request is under way. Without this wait the client could be destroyed
  // before it had sent anything, and the test would pass without meeting the hung request.
  ASSERT_TRUE(server.WaitForRequests(1));

  LogCapture log;
  auto start = std::chrono::steady_clock::now();
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("did not stop"), line.npos);
  // No reply was seen, so the event counts as not delivered and stays for the next session.
  EXPECT_EQ(OutboxRows().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Schemes, AnalyticsSchemeTest, testing::Bool(), SchemeName);

// One misbehaving collector. The replies are played in order and requests counts the faulty ones
// too: "Hang" makes one request that times out and one that is accepted, so 2 requests and 1
// failure.
struct FaultCase {
  std::string name;
  std::vector<TestHttpServer::Reply> replies;
  std::size_t requests;  // that reach the collector until the events are taken
  int failures;
  // Long enough for a reply that trickles in, however loaded the machine; short enough that a
  // hung one is given up quickly.
  std::chrono::milliseconds requestTimeout = 500ms;
};

// Adds no code, only a suite name of its own, so it needs its own instantiation below; the tests
// of AnalyticsSchemeTest are not run again under it.
class AnalyticsFaultTest : public AnalyticsSchemeTest {};

const FaultCase kFaultCases[] = {
    {"ServerError", {{500}, {200}}, 2, 1},
    {"Hang", {{200, TestHttpServer::Fault::kHang}, {200}}, 2, 1, 500ms},
    {"CutOff", {{200, TestHttpServer::Fault::kCutOff}, {200}}, 2, 1},
    // The reply's bytes come 5 ms apart, about 0.4 s in all.
    {"Slow", {{200, TestHttpServer::Fault::kSlow}}, 1, 0, 10s},
    // A 2xx status counts even when the rest of the reply is not worth reading.
    {"HugeBody", {{200, TestHttpServer::Fault::kHugeBody}}, 1, 0},
};

TEST_P(AnalyticsFaultTest, EveryFaultEndsWithTheEventsTakenOnceEach) {
  // All cases use the same outbox file. That works because each one waits for the queue to empty
  // before it ends; an event left over would turn up in the next case's first request.
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server(Collector(c.replies));
    AnalyticsClient::Settings settings = SettingsFor(server.Url("/collect"));
    settings.requestTimeout = c.requestTimeout;
    // Declared after the server, so it is destroyed first and the collector outlives every request
    // of the client.
    AnalyticsClient client(settings);
    client.ReportEvent("level_start", LevelStartParams());
    client.ReportEvent("level_finish", {{"level", 3}});
    client.SendNow();

    ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
    std::vector<TestHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), c.requests);
    EXPECT_EQ(client.Stats().failures, c.failures);
    EXPECT_EQ(client.Stats().eventsSent, 2u);
    // A retry after a reply the client never saw is a copy the collector can tell by its ids.
    for (const auto& request : requests) EXPECT_EQ(request.body, requests[0].body);
    json events = json::parse(requests[0].body)["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0]["id"], events[1]["id"]);
  }
}

INSTANTIATE_TEST_SUITE_P(Schemes, AnalyticsFaultTest, testing::Bool(), SchemeName);

TEST_F(AnalyticsClientTest, HttpsRefusesCertificatesItCannotTrustAndKeepsTheEvents) {
  std::string error;
  const TestCertificates* certificates = TestCertificates::Get(&error);
  ASSERT_TRUE(certificates) << error;
  struct Case {
    const char* name;
    TestHttpServer::Tls serverCertificate;
    std::string trustedCa;
    bool handshakeFails;  // the host name is checked after the handshake
  };
  const Case cases[] = {
      {"signed by a CA nobody trusts", certificates->untrusted, certificates->caFile, true},
      {"made for another host", certificates->otherHost, certificates->caFile, false},
      {"test CA not trusted: the system store alone", certificates->server, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike the fault cases, each of these leaves its two events in the outbox. Without the
    // removal the second case would start with them and count 4 instead of 2.
    RemoveOutbox();
    TestHttpServer::Config config;
    config.tls = c.serverCertificate;
    TestHttpServer server(config);
    {
      LogCapture log;
      AnalyticsClient::Settings settings = Settings(server.Url("/collect"));
      settings.testCaFile = c.trustedCa;
      settings.maxAttempts = 2;
      AnalyticsClient client(settings);
      client.ReportEvent("level_start", LevelStartParams());
      client.ReportEvent("level_finish", {});
      client.SendNow();
      ASSERT_TRUE(WaitUntil([&] { return client.Stats().sendsGivenUp == 1; }));
      EXPECT_EQ(client.Stats().failures, 2);
      EXPECT_EQ(client.QueuedCount(), 2u);
      client.SendNow();  // brings the worker's warnings to the log
      EXPECT_TRUE(HasLineWith(log, "Warning: analytics: upload failed 2 times ("));
    }
    // The refusal has to come before any part of a request is sent, also for the certificate of
    // another host, where the handshake itself succeeds.
    EXPECT_TRUE(server.Requests().empty());
    if (c.handshakeFails) {
      EXPECT_GE(server.FailedHandshakes(), 1);
    }
    EXPECT_EQ(OutboxRows().size(), 2u);
  }
}

TEST_F(AnalyticsClientTest, BodiesGoGzippedOnceTheCollectorSaysItTakesGzip) {
  TestHttpServer::Config config;
  config.acceptGzip = true;
  TestHttpServer server(config);
  AnalyticsClient client(Settings(server.Url("/collect")));
  for (const char* name : {"level_start", "level_finish"}) {
    client.ReportEvent(name, {{"level", 1}});
    client.SendNow();
    // Waiting inside the loop lets the first reply, which tells that gzip is accepted, arrive
    // before the second body is built. It also keeps the two events in separate requests.
    ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  }
  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first body cannot know yet; the second is packed and unpacks to the same form.
  EXPECT_FALSE(requests[0].gzipped);
  EXPECT_TRUE(requests[1].gzipped);
  // The server hands out the body already unpacked, so it can be parsed like a plain one; only the
  // gzipped flag tells how it travelled.
  json events = json::parse(requests[1].body)["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "level_finish");
  EXPECT_EQ(events[0]["params"], json::parse(R"({"level":1})"));
}

TEST_F(AnalyticsClientTest, PostsThroughTheProxyTheEnvironmentNames) {
  // The test server plays the proxy. It gets the request itself, so the collector's name, under
  // the reserved .test domain, never has to be resolved.
  TestHttpServer proxy({200});
  setenv("http_proxy", proxy.Url("").c_str(), 1);
  {
    AnalyticsClient client(Settings("http://collector.dicetrail.test/collect"));
    client.ReportEvent("level_start", LevelStartParams());
    client.SendNow();
    // A failure here does not leave the test, so the variable is still unset below and cannot send
    // the requests of later tests to this proxy.
    EXPECT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  }
  unsetenv("http_proxy");
  std::vector<TestHttpServer::Request> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // A proxy is asked for the whole URL.
  EXPECT_EQ(requests[0].path, "http://collector.dicetrail.test/collect");
  EXPECT_NE(requests[0].headers.find("\r\nhost: collector.dicetrail.test\r\n"), std::string::npos);
}

TEST_F(AnalyticsClientTest, RedirectsAreNotFollowedAndCountAsFailures) {
  TestHttpServer elsewhere({200});
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    TestHttpServer::Config config;
    // The first reply points to the other server and the second accepts the events. A client that
    // followed the redirect would show up in the requests of elsewhere; 307 and 308 would even
    // make it repeat the POST with its body there.
    config.replies = {{status, TestHttpServer::Fault::kNone, elsewhere.Url("/stolen")}, {200}};
    TestHttpServer server(config);
    AnalyticsClient client(Settings(server.Url("/collect")));
    client.ReportEvent("level_start", LevelStartParams());
    client.SendNow();
    ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
    // One request met the redirect and one was the retry, both at the address that was configured.
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(client.Stats().failures, 1);
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(AnalyticsClientTest, AnUnsupportedMediaTypeReplyTurnsCompressionOff) {
  TestHttpServer::Config config;
  config.acceptGzip = true;
  // The 200 to the first send teaches the client that gzip is accepted, the 415 refuses the packed
  // second body, and the last 200 takes its plain retry.
  config.replies = {{200}, {415}, {200}};
  TestHttpServer server(config);
  AnalyticsClient client(Settings(server.Url("/collect")));
  for (const char* name : {"level_start", "level_finish"}) {
    client.ReportEvent(name, {{"level", 1}});
    client.SendNow();
    ASSERT_TRUE(WaitUntil([&] { return client.QueuedCount() == 0; }));
  }
  // Plain, then packed and refused, then the same events plain again.
  std::vector<TestHttpServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].gzipped);
  EXPECT_TRUE(requests[1].gzipped);
  EXPECT_FALSE(requests[2].gzipped);
  // Bodies are compared unpacked, so equality means the same events with the same ids, whatever
  // the encoding.
  EXPECT_EQ(requests[2].body, requests[1].body);
  EXPECT_EQ(client.Stats().failures, 1);
}

TEST_F(AnalyticsClientTest, LockedOutboxKeepsEventsInMemoryUntilItCanWrite) {
  TestHttpServer server({200});
  { AnalyticsClient create(Settings()); }
  // Another program holds the outbox's write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.string().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
  // write. The client created above has already set up the database, so the one under test meets
  // the lock only when it stores events.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  AnalyticsClient client(Settings(server.Url("/collect")));
  for (int i = 0; i < 10; ++i) {
    client.ReportEvent("level_start", {{"level", i}});
    client.SendNow();
  }
  // Events still held in memory count as queued, although none of them has reached the file.
  EXPECT_EQ(client.QueuedCount(), 10u);
  // Nothing reaches the outbox, so nothing is sent yet, and nothing is lost.
  ASSERT_TRUE(WaitUntil([&] {
    // The warning comes from the worker and gets to the log through SendNow, so the call is
    // repeated on every poll.
    client.SendNow();
    return HasLineWith(log, "keeping 10 events in memory until it can");
  }));
  EXPECT_TRUE(server.Requests().empty());

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  client.SendNow();
  ASSERT_TRUE(WaitUntil([&] { return client.Stats().eventsSent == 10; }));
  std::vector<int> levels;
  ASSERT_TRUE(server.WaitForRequests(1));
  for (const auto& request : server.Requests()) {
    const json body = json::parse(request.body);
    for (const json& event : body["events"]) {
      levels.push_back(event["params"]["level"]);
    }
  }
  // How the ten events are split into requests is left open, so they are joined first; the order
  // must still be the one they were reported in.
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("cannot queue"), line.npos);
}

TEST_F(AnalyticsClientTest, AnOutboxStillLockedAtTheStopKeepsTheEventsForTheNextStart) {
  { AnalyticsClient create(Settings()); }
  // Another program holds the outbox's write lock for the whole session and past its end.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::vector<std::string> ids;
  {
    LogCapture log;
    {
      AnalyticsClient client(Settings());
      for (int i = 0; i < 10; ++i) client.ReportEvent("level_start", {{"level", i}});
      // The lock is not released until the client is gone, so no wait could succeed here and one
      // millisecond is enough to see the false result.
      EXPECT_FALSE(client.WaitUntilStored(1ms)) << "the outbox is locked";
    }
    for (const json& event : TraceEvents("analytics_event")) ids.push_back(event.dump());
    EXPECT_TRUE(HasLineWith(log, "10 events were kept in")) << fmt::format("{}", log.Lines());
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("not saved"), line.npos);
  }
  // The client could not write the outbox when it stopped, so it put the ten events in a file
  // beside it.
  EXPECT_EQ(AsideFiles().size(), 1u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The next start takes them in, before anything it reports itself, and only once.
  for (int start = 0; start < 2; ++start) {
    AnalyticsClient client(Settings());
    // Only the first start reports something, which makes 10 kept events plus 1. The second start
    // must still count 11; reading the kept file twice would give more.
    if (start == 0) client.ReportEvent("level_start", {{"level", 10}});
    ASSERT_TRUE(client.WaitUntilStored(20s));
    ASSERT_TRUE(WaitUntil([&] { return AsideFiles().empty() && client.QueuedCount() == 11; }));
  }
  std::vector<OutboxRow> rows = OutboxRows();
  ASSERT_EQ(rows.size(), 11u);
  std::set<std::string> uids;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row i holds level i: the kept events 0 to 9 are placed before level 10, although that one
    // was reported at the very beginning of the new session.
    EXPECT_EQ(json::parse(rows[i].paramsJson)["level"], static_cast<int>(i));
    EXPECT_EQ(rows[i].created, kCreated);
    uids.insert(rows[i].uid);
  }
  EXPECT_EQ(uids.size(), 11u) << "each event keeps its own id";
}

TEST_F(AnalyticsClientTest, WaitUntilStoredReturnsWithTheEventsInTheOutbox) {
  AnalyticsClient client(Settings());
  for (int i = 0; i < 3; ++i) client.ReportEvent("level_start", {{"level", i}});
  ASSERT_TRUE(client.WaitUntilStored(20s));
  // The client is still running here, so the rows are there because of WaitUntilStored and not
  // because the destructor finished the writing.
  EXPECT_EQ(OutboxRows().size(), 3u);
}

TEST(AnalyticsEventIdTest, IsAVersionFourUuidOfTheGivenBits) {
  struct Case {
    std::uint64_t high, low;
    const char* id;
  };
  // The version digit is always 4 and the top two bits of the low half become 10. In the last case
  // the c of "cdef" is replaced, giving 4def, and the leading f of the low half, 1111, becomes
  // 1011, giving bedc. The other bits pass through unchanged.
  const Case cases[] = {
      {0, 0, "00000000-0000-4000-8000-000000000000"},
      {~0ULL, ~0ULL, "ffffffff-ffff-4fff-bfff-ffffffffffff"},
      {0x0123456789abcdefULL, 0xfedcba9876543210ULL, "01234567-89ab-4def-bedc-ba9876543210"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnalyticsEventId(c.high, c.low), c.id);
}

TEST(AnalyticsUploaderTest, TakesHttpAndHttpsUrlsAndRefusesTheRestWithAReason) {
  for (const char* url :
       {"http://127.0.0.1:8080/collect?x=1", "https://stats.local", "HTTPS://stats.local?x",
        "http://[::1]:81/a#frag", "https://collect.example.com/v1/events"}) {
    EXPECT_EQ(AnalyticsUploader::CheckUrl(url), std::nullopt) << url;
  }
  const std::vector<std::string> refused = {"http://h/x HTTP/1.1\r\nX-Injected: yes",
                                            "http://h/x\rY",
                                            "http://h/x\nY",
                                            "http://h/a b",
                                            "http://h/a\tb",
                                            std::string("http://h/a\0b", 12),
                                            "ftp://h/",
                                            "file:///etc/passwd",
                                            "stats.local/collect",
                                            "http://",
                                            "http://h:65536",
                                            "http://h:8x",
                                            "http://user@h/",
                                            "https://user:secret@h/",
                                            "http://[::1"};
  for (const std::string& url : refused) {
    std::optional<std::string> problem = AnalyticsUploader::CheckUrl(url);
    EXPECT_TRUE(problem) << url;
    // EXPECT_TRUE does not end the test, so the optional is checked again before it is read.
    if (problem) {
      EXPECT_FALSE(problem->empty()) << url;
    }
  }
}

// Jitter runs from 0 to 1 and places the delay between half of the backoff and all of it.
struct RetryDelayCase {
  int failures;
  double jitter;
  std::chrono::milliseconds expected;
};

TEST(AnalyticsRetryDelayTest, DoublesFromInitialUpToMaximumWithJitterInUpperHalf) {
  AnalyticsClient::Settings settings;
  settings.initialBackoff = 500ms;
  settings.maxBackoff = 60s;
  // Three failures double 500 ms twice to 2000 ms; jitter 0.5 takes the half, 1000 ms, plus half
  // of the rest, making 1500 ms. Seven failures give 32 s, and eight would give 64 s but are
  // capped at 60 s. A count of 1000 must not overflow, 0 counts like 1, and jitter outside 0 to 1
  // is brought back to the nearer end.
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

// The uploader stuck in a name lookup that never ends: a child process gets its own user,
// mount and network namespaces and a resolv.conf that points at a UDP socket on its loopback,
// which takes queries and never answers. There it runs `body` with that socket; the body's
// result (0 for success) and a figure it writes to *figure come back.
enum class DnsChild { kNoNamespaces = 10 };

// The result of body travels as the child's exit status and the figure through a pipe. Apart from
// body's own results, 10 means that the namespaces could not be set up, 99 that the figure could
// not be written, and -1 that the child did not exit normally, so body must keep clear of these
// values.
int InBlackHoledDnsNamespace(const std::string& resolvConf,
                             const std::function<int(int dnsSocket, long* figure)>& body,
                             long* figure) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return static_cast<int>(DnsChild::kNoNamespaces);
  // Read before the child enters its user namespace: from then until the maps are written, getuid
  // and getgid there no longer return the real ids.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    constexpr int kNoNamespaces = static_cast<int>(DnsChild::kNoNamespaces);
    auto write = [](const std::string& path, const std::string& text) {
      std::ofstream out(path);
      out << text;
      return static_cast<bool>(out.flush());
    };
    // Creating the user namespace along with the others is what lets an ordinary user make them.
    // The kernel allows it only in a process with a single thread, which the child is right after
    // fork.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) _exit(kNoNamespaces);
    // An unprivileged process may write its gid_map only after setgroups has been denied, so this
    // comes before the maps.
    write("/proc/self/setgroups", "deny");
    // Maps the one calling user to root inside the namespace; user 1000, for example, writes "0
    // 1000 1".
    if (!write("/proc/self/uid_map", fmt::format("0 {} 1", uid)) ||
        !write("/proc/self/gid_map", fmt::format("0 {} 1", gid))) {
      _exit(kNoNamespaces);
    }
    // The new network namespace's loopback starts down.
    int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, IFNAMSIZ, "lo");
    if (ioctl(control, SIOCGIFFLAGS, &request) != 0) _exit(kNoNamespaces);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (ioctl(control, SIOCSIFFLAGS, &request) != 0) _exit(kNoNamespaces);
    // The mounts are made private first so that the file laid over /etc/resolv.conf is seen in
    // this namespace only and does not spread to the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
      _exit(kNoNamespaces);
    }
    int dns = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(53);
    // The bound socket is what keeps the lookup hanging: queries are accepted and pile up unread.
    // On a port nobody had bound, the kernel would report it unreachable and the lookup would fail
    // at once.
    if (bind(dns, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      _exit(kNoNamespaces);
    }
    long value = -1;
    int result = body(dns, &value);
    // The leading colons are needed because the lambda named write hides the system call. One long
    // fits in the pipe's buffer, so this does not block although the parent reads only after the
    // child has exited.
    if (::write(pipeFds[1], &value, sizeof value) != sizeof value) result = 99;
    // The lookup may still be blocked in its thread: leave without waiting for anything.
    _exit(result);
  }
  // With the parent's copy of the write end closed, a child that leaves before writing makes the
  // read below return end of file, and the figure becomes -1. With it open, the read would wait
  // forever.
  close(pipeFds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (read(pipeFds[0], figure, sizeof *figure) != sizeof *figure) *figure = -1;
  close(pipeFds[0]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AnalyticsBlackHoledDnsTest : public AnalyticsClientTest {
 protected:
  int Run(const std::function<int(int dnsSocket, long* figure)>& body, long* figure) {
    // glibc would otherwise wait 5 s per try and give up on its own; make it wait far longer.
    const std::string resolvConf = path_.string() + ".resolv.conf";
    // Five tries of 30 s make 150 s, beyond the 60 s limits in Unresolvable, so the resolver does
    // not give up before the client does.
    std::ofstream(resolvConf) << "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n";
    int result = InBlackHoledDnsNamespace(resolvConf, body, figure);
    // Removed only now because the child has this file mounted as its resolv.conf for as long as
    // it runs.
    std::filesystem::remove(resolvConf);
    return result;
  }
  // All three limits are 60 s, so none of them ends the lookup while a test is still looking at
  // it. Static, because the bodies run in the child capture nothing from the fixture.
  static AnalyticsClient::Settings Unresolvable() {
    AnalyticsClient::Settings settings;
    settings.endpointUrl = "https://collector.dicetrail.test/collect";
    settings.resolveTimeout = 60s;
    settings.connectTimeout = 60s;
    settings.requestTimeout = 60s;
    return settings;
  }
  // Waits up to 20 s for a datagram and leaves it unread. A true result means that the client's
  // lookup has really started and is now waiting for an answer.
  static bool QueryArrives(int dnsSocket) {
    pollfd query{dnsSocket, POLLIN, 0};
    return poll(&query, 1, 20000) == 1;
  }
};

TEST_F(AnalyticsBlackHoledDnsTest, StopsAtOnceWhileTheNameLookupNeverAnswers) {
  // These values become the child's exit status, so they have to stay small and apart from the 10
  // and 99 that the helper uses itself.
  enum { kStopped, kNoQuery = 1, kLeftBehind = 2 };
  long micros = -1;
  int result = Run(
      [](int dns, long* figure) {
        // The client is created after the fork, inside the child, because threads of the parent
        // are not carried over. Assertions made here would not reach the parent's test either, so
        // the body reports by its return value.
        auto client = std::make_unique<AnalyticsClient>(Unresolvable());
        client->ReportEvent("level_start", {{"level", 0}});
        client->SendNow();
        if (!QueryArrives(dns)) return static_cast<int>(kNoQuery);
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        client.reset();
        *figure = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
        return static_cast<int>(HasLineWith(log, "did not stop") ? kLeftBehind : kStopped);
      },
      &micros);
  // Some systems and containers forbid these namespaces to ordinary users. The test is then
  // skipped, since nothing about the client has been tried.
  if (result == static_cast<int>(DnsChild::kNoNamespaces)) {
    GTEST_SKIP() << "no user, mount and network namespaces here";
  }
  ASSERT_NE(result, kNoQuery) << "the lookup never reached the DNS socket";
  EXPECT_EQ(result, kStopped) << "the uploader was left behind";
  // Not a limit (timing is for benchmarks): the figure for the record.
  RecordProperty("exit_microseconds", std::to_string(micros));
  std::printf("analytics client stopped %ld us into a lookup that never ends\n", micros);
}

TEST_F(AnalyticsBlackHoledDnsTest, ANameLookupThatNeverAnswersTimesOutAndKeepsTheEvents) {
  enum { kTimedOut, kNoQuery = 1, kNoFailure = 2, kWrongReason = 3, kEventsLost = 4 };
  long unused = 0;
  int result = Run(
      [](int dns, long*) {
        AnalyticsClient::Settings settings = Unresolvable();
        settings.resolveTimeout = 200ms;
        // With a single attempt, the first lookup that times out already ends the send, so
        // sendsGivenUp reaches 1 without any backoff.
        settings.maxAttempts = 1;
        LogCapture log;
        AnalyticsClient client(settings);
        client.ReportEvent("level_start", {{"level", 0}});
        client.SendNow();
        if (!QueryArrives(dns)) return static_cast<int>(kNoQuery);
        if (!WaitUntil([&] { return client.Stats().sendsGivenUp == 1; })) {
          return static_cast<int>(kNoFailure);
        }
        client.SendNow();  // brings the worker's warning to the log
        if (!HasLineWith(log, "(name lookup timed out after 200 ms)")) {
          return static_cast<int>(kWrongReason);
        }
        return static_cast<int>(client.QueuedCount() == 1 ? kTimedOut : kEventsLost);
      },
      &unused);
  if (result == static_cast<int>(DnsChild::kNoNamespaces)) {
    GTEST_SKIP() << "no user, mount and network namespaces here";
  }
  EXPECT_EQ(result, kTimedOut);
}

// The game binary itself, headless, winning the first level through the developer controls.
class AnalyticsGameRunTest : public AnalyticsClientTest {
 protected:
  // Each "until" waits for its target to show before the next line acts on it. The test that kills
  // the game cuts this text at "click WinView._next", so that line has to stay in the script as it
  // is.
  static constexpr const char* kWinScript =
      "until MenuView\n"
      "tap 360 640\n"
      "until InGameView._throwDicesButton\n"
      "click InGameView._throwDicesButton\n"
      "until DicePicker._dieceCheat\n"
      "type DicePicker._cheatInputField 99\n"
      "click DicePicker._dieceCheat\n"
      "until WinView._next\n"
      "click WinView._next\n"
      "until MenuView\n";

  // Writes the script to a file that every call overwrites, so a relaunch gets its new steps. The
  // save path stays the same within a test, which lets a second run go on from the first. An empty
  // URL means a run without a collector.
  std::vector<std::string> Args(const std::string& url, const std::string& script) {
    const std::string scriptFile = path_.string() + ".script";
    std::ofstream(scriptFile) << script;
    return {"--headless",
            "--seed",
            "7",
            "--levels",
            std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/win",
            "--save",
            SavePath(),
            "--input",
            scriptFile,
            "--analytics-url",
            url};
  }
  // The game keeps its analytics outbox at this path with "-analytics" added; tests open it there
  // after a run, and TearDown deletes it with the save.
  std::string SavePath() const { return path_.string() + ".save"; }
  void TearDown() override {
    for (const char* suffix : {".save", ".save-wal", ".save-shm", ".save-analytics",
                               ".save-analytics-wal", ".save-analytics-shm", ".script"}) {
      std::filesystem::remove(path_.string() + suffix);
    }
    AnalyticsClientTest::TearDown();
  }
};

// What reached the collector, by event name, in order.
std::vector<json> EventsReceived(const TestHttpServer& server) {
  // Events are joined across requests, so callers need not care how the game split them into
  // batches.
  std::vector<json> events;
  for (const auto& request : server.Requests()) {
    const json body = json::parse(request.body);
    for (const json& event : body["events"]) events.push_back(event);
  }
  return events;
}

TEST_F(AnalyticsGameRunTest, AWonLevelReachesTheCollectorOverHttps) {
  std::string error;
  const TestCertificates* certificates = TestCertificates::Get(&error);
  ASSERT_TRUE(certificates) << error;
  TestHttpServer::Config config;
  config.tls = certificates->server;
  TestHttpServer server(config);

  // The child inherits the variable when it is started; it is unset right after that so that later
  // children of this process do not trust the test CA.
  setenv("DICETRAIL_ANALYTICS_TEST_CA_FILE", certificates->caFile.c_str(), 1);
  // The game goes on idling after the win; the collector decides when the test has seen enough.
  test::ChildProcess game = test::ChildProcess::Start(
      DICETRAIL_BINARY, Args(server.Url("/collect"), std::string(kWinScript) + "wait 100000\n"));
  unsetenv("DICETRAIL_ANALYTICS_TEST_CA_FILE");
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<json> events = EventsReceived(server);
    return std::count_if(events.begin(), events.end(),
                         [](const json& e) { return e["name"] == "level_finish"; }) > 0;
  }));
  (void)game.KillAndWait();

  std::vector<json> events = EventsReceived(server);
  // At least two, not exactly two: the start of the next level may arrive as well before the game
  // is killed.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "level_start");
  EXPECT_EQ(events[0]["params"], json::parse(R"({"level":0})"));
  EXPECT_EQ(events[1]["name"], "level_finish");
  json finish = events[1]["params"];
  EXPECT_EQ(finish["level"], 0);
  EXPECT_EQ(finish["result"], "win");
  EXPECT_EQ(finish["progress"], 100);
  EXPECT_TRUE(finish["time"].is_number());
  // The four are level, result, progress and time; a further parameter would fail here.
  EXPECT_EQ(finish.size(), 4u);
}

TEST_F(AnalyticsGameRunTest, AKillOnTheWinScreenStillDeliversTheFinishOnceAfterTheRelaunch) {
  // No collector in the first run: the events only queue, and the kill comes on the win screen.
  const std::string toWinScreen =
      std::string(kWinScript).substr(0, std::string(kWinScript).find("click WinView._next")) +
      "print WinView._levelIndex\nwait 100000\n";
  // The game's output goes to a file because the test has to read it while the game is still
  // running.
  const std::string output = path_.string() + ".output";
  {
    test::ChildProcess game =
        test::ChildProcess::Start(DICETRAIL_BINARY, Args("", toWinScreen), output);
    // Polling only waits for the screen to show; nothing is asserted about time.
    ASSERT_TRUE(WaitUntil([&] {
      std::ifstream in(output);
      std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      // The script prints this line only after its wait for the win screen's button, so finding it
      // means that the win screen is up and the kill comes at the intended moment.
      return text.find("> WinView._levelIndex: active") != std::string::npos;
    }));
    (void)game.KillAndWait();
  }
  std::filesystem::remove(output);
  {
    std::string openError;
    // The killed process had no chance to shut down in order, so whatever is found here had
    // already been written while it ran.
    auto outbox = AnalyticsOutbox::Open(SavePath() + "-analytics", &openError);
    ASSERT_TRUE(outbox) << openError;
    std::vector<OutboxRow> rows = outbox->Oldest(100);
    ASSERT_EQ(rows.size(), 2u) << "the win's finish is queued with the win";
    EXPECT_EQ(rows[0].name, "level_start");
    EXPECT_EQ(rows[1].name, "level_finish");
  }

  // The relaunch starts at the next level and delivers what the killed game queued, once.
  TestHttpServer server;
  test::ChildProcess game = test::ChildProcess::Start(
      DICETRAIL_BINARY, Args(server.Url("/collect"), "until MenuView\nwait 100000\n"));
  // Two events come from the killed run and the third is the start of level 1 in this one. A copy
  // of an earlier event sent ahead of it would break the count or the order checked below.
  ASSERT_TRUE(WaitUntil([&] { return EventsReceived(server).size() >= 3; }));
  (void)game.KillAndWait();
  std::vector<json> events = EventsReceived(server);
  ASSERT_EQ(events.size(), 3u) << json(events).dump();
  EXPECT_EQ(events[0]["name"], "level_start");
  EXPECT_EQ(events[0]["params"]["level"], 0);
  EXPECT_EQ(events[1]["name"], "level_finish");
  EXPECT_EQ(events[1]["params"]["level"], 0);
  EXPECT_EQ(events[1]["params"]["result"], "win");
  EXPECT_EQ(events[2]["name"], "level_start");
  EXPECT_EQ(events[2]["params"]["level"], 1);
}

TEST_F(AnalyticsGameRunTest, AnUntrustedCollectorGetsNothingAndTheEventsWaitInTheOutbox) {
  std::string error;
  const TestCertificates* certificates = TestCertificates::Get(&error);
  ASSERT_TRUE(certificates) << error;
  TestHttpServer::Config config;
  config.tls = certificates->server;  // signed by the test CA, which this run does not trust
  TestHttpServer server(config);

  test::ChildProcess::Result run = test::ChildProcess::Run(
      DICETRAIL_BINARY, Args(server.Url("/collect"), std::string(kWinScript) + "quit\n"));
  // A collector that cannot be trusted must not disturb the game: the script runs to its "quit"
  // and the exit code is still 0.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(server.Requests().empty());
  std::string openError;
  auto outbox = AnalyticsOutbox::Open(SavePath() + "-analytics", &openError);
  ASSERT_TRUE(outbox) << openError;
  std::vector<OutboxRow> rows = outbox->Oldest(100);
  ASSERT_EQ(rows.size(), 3u);  // the won level's two, and the next level's start
  EXPECT_EQ(rows[0].name, "level_start");
  EXPECT_EQ(rows[1].name, "level_finish");
  EXPECT_EQ(rows[2].name, "level_start");
}

}  // namespace
}  // namespace dt
