#pragma once
// Entry-by-entry arithmetic of resource lists; a list of another length than the target is skipped.
#include <vector>

namespace ZORV::RscList {

inline std::vector<float>& Add(std::vector<float>& list, const std::vector<float>& mod) {
    if (mod.size() == list.size()) {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] += mod[i];
        }
    }
    return list;
}

inline std::vector<float>& Mul(std::vector<float>& list, const std::vector<float>& mul) {
    if (mul.size() == list.size()) {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] *= mul[i];
        }
    }
    return list;
}

inline std::vector<float>& Mul(std::vector<float>& list, float mul) {
    for (float& v : list) {
        v *= mul;
    }
    return list;
}

} // namespace ZORV::RscList
