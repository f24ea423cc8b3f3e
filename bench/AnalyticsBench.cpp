// What analytics costs the game: the main thread's share of reporting an event and asking for
// a send (the outbox and the network are the worker's), and how long quitting waits when a post
// is in flight to a collector that never replies.
//
// Usage: AnalyticsBench [--benchmark_filter=...]
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/AnalyticsClient.h"

namespace dt {
namespace {

// A listening socket that never accepts: connections complete in the kernel's backlog and the
// request is taken in, but no reply ever comes.
class SilentCollector {
 public:
  SilentCollector() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(fd_, 64);
  }
  ~SilentCollector() { close(fd_); }
  std::string Url() const { return fmt::format("http://127.0.0.1:{}/collect", port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string OutboxPath() {
  return (std::filesystem::temp_directory_path() /
          fmt::format("dicetrail_analytics_bench_{}.db", getpid()))
      .string();
}

void RemoveOutbox(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// The main thread's cost of one level_finish report and its send request.
void BM_ReportEventAndSend(benchmark::State& state) {
  const std::string path = OutboxPath();
  RemoveOutbox(path);
  {
    AnalyticsClient::Settings settings;
    settings.outboxPath = path;
    AnalyticsClient client(settings);
    for (auto _ : state) {
      client.ReportEvent(
          "level_finish",
          {{"level", 3}, {"result", std::string("win")}, {"time", 42.5f}, {"progress", 100}});
      client.SendNow();
    }
  }
  RemoveOutbox(path);
}
BENCHMARK(BM_ReportEventAndSend);

// Destroying the client (what quitting does) while its post waits for a reply.
void BM_StopWithPostInFlight(benchmark::State& state) {
  SilentCollector collector;
  for (auto _ : state) {
    state.PauseTiming();
    AnalyticsClient::Settings settings;
    settings.endpointUrl = collector.Url();
    auto client = std::make_unique<AnalyticsClient>(settings);
    client->ReportEvent("level_start", {{"level", 0}});
    client->SendNow();
    // Time for the worker to store the event and put the post on the wire.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
    client.reset();
  }
}
BENCHMARK(BM_StopWithPostInFlight)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
}  // namespace dt

BENCHMARK_MAIN();
