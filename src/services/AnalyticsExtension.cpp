/*
 * Turns level starts and finishes into analytics events; a start stores the clock in _startTime,
 * and the finish subtracts it to get the attempt's duration.
 */
#include "services/AnalyticsExtension.h"

#include "platform/Time.h"

namespace dt {

float AnalyticsExtension::_startTime = 0.0f;

void AnalyticsExtension::ReportStartLevel(AnalyticsClient* client, int levelNumber) {
  if (!client) return;
  _startTime = Time::UnscaledTime();
  client->ReportEvent("level_start", {{"level", levelNumber}});
  client->SendNow();
}

// A start at 12.5 and a finish at 72.5 report a time of 60.
void AnalyticsExtension::ReportFinishLevel(AnalyticsClient* client, int levelNumber, bool isWin,
                                           int progress) {
  if (!client) return;
  client->ReportEvent("level_finish", {{"level", levelNumber},
                                       {"result", std::string(isWin ? "win" : "lose")},
                                       {"time", Time::UnscaledTime() - _startTime},
                                       {"progress", progress}});
  client->SendNow();
}

}  // namespace dt
