// The account's feature counts: a short list of {feature, count} pairs.
#include "sk/account/AccountCli.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<uint32_t, uint32_t>> s_features;   // login state

}  // namespace

void AccountCliFeatureSetCount(uint32_t feature, uint32_t count) {
    for (auto& f : s_features) {
        if (f.first == feature) {
            f.second = count;
            return;
        }
    }
    s_features.emplace_back(feature, count);
}

uint32_t AccountCliFeatureGetCount(uint32_t feature) {
    for (const auto& f : s_features)
        if (f.first == feature)
            return f.second;
    return 0;
}
