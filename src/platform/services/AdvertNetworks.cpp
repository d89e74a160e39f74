/*
 * Logs and records every advert request, and keeps one ready flag per product that gates showing
 * it.
 */
#include "platform/services/AdvertNetworks.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/UsageLog.h"

namespace hw {

AdvertNetworks& AdvertNetworks::Current() {
    return Engine::Current().GetSystem<AdvertNetworks>();
}

void AdvertNetworks::Request(std::string_view network, std::string_view operation) {
    std::string line = "Advert: ";
    line += network;
    line += " ";
    line += operation;
    Log::Info(line);
    UsageLog::Current().Append(network, operation);
}

// The flag is cleared before the request goes out, so a second call fails until MarkReady sets it
// again.
bool AdvertNetworks::Show(Product product, std::string_view network, std::string_view operation) {
    if (!IsReady(product)) return false;
    m_Ready[static_cast<int>(product)] = false;
    Request(network, operation);
    return true;
}

}  // namespace hw
