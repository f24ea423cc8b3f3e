#pragma once
// Reports the start and the end of every level attempt to the analytics service.

#include "platform/AnalyticsClient.h"

namespace dt {

class AnalyticsExtension {
 public:
  // Both drop the report when there is no client; each report is followed by a send request.
  static void ReportStartLevel(AnalyticsClient* client, int levelNumber);
  static void ReportFinishLevel(AnalyticsClient* client, int levelNumber, bool isWin, int progress);

  // Real time of the last start report (0 until one was made in this process).
  static float _startTime;
};

}  // namespace dt
