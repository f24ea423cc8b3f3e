#pragma once
// The local time as YYYYMMDD-HHMMSS, for the names of damaged items kept aside in the browser's
// storage (the save's and the analytics queue's), so a player's copies sort by when they were made.

#include <ctime>
#include <string>

namespace dt {

inline std::string AsideStamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

}  // namespace dt
