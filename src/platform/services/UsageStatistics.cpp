/*
 * Logs each screen view, and also appends it to the usage log when there is a current engine.
 */
#include "platform/services/UsageStatistics.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/UsageLog.h"

namespace hw {

void UsageStatistics::ReportScreenView(std::string_view name) {
    Log::Info("Screen view: " + std::string(name));
    if (Engine::HasCurrent()) UsageLog::Current().Append("screen_view", name);
}

}  // namespace hw
