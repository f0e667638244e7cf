// Callbacks shared by the real-device tests: an identity view and projection
// with the eye at the origin, and models without submodel matrices.
#pragma once
#include <cstdint>
#include <cstring>

inline void DxTestIdentityState(uint32_t, float view[16], float projection[16], float eye[3]) {
    static const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    memcpy(view, id, sizeof(id));
    memcpy(projection, id, sizeof(id));
    eye[0] = eye[1] = eye[2] = 0;
}
inline void DxTestNoSubmodelMatrices(uint32_t, uint32_t, uint32_t* count, const float** out) {
    *count = 0;
    *out = nullptr;
}
