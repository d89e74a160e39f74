#pragma once
#include <string_view>

namespace hw {

/// The usage-statistics service as the game sees it: one operation, a screen view with a text name.
/// This build sends nothing anywhere: each view is logged as `Screen view: NAME` and recorded in the
/// data directory's usage file (`UsageLog`).
class UsageStatistics {
public:
    static void ReportScreenView(std::string_view name);
};

}  // namespace hw
