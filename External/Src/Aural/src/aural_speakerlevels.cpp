// Speaker-level calculator.
#include "External/Src/Aural/src/aural_speakerlevels.h"

#include <cmath>
#include <cstring>

namespace Aural {

// Modes 2 and 7 both give two rows; they differ in the mix rules that speakerGainsToLevels
// applies, not in the shape of the matrix.
int speakerModeRows(int speakerMode) {
    static const int kRows[8] = {0, 1, 2, 4, 5, 6, 8, 2};
    return speakerMode >= 0 && speakerMode < 8 ? kRows[speakerMode] : 0;
}

// *columns is zeroed before anything else, so each early return reads as "no rule". The result is
// AURAL_RESULT_OK on every path, which leaves *columns as the one sign that levels was written.
// The pointer itself is not tested and must be valid.
AURAL_RESULT speakerGainsToLevels(float FL, float FR, float C, float LFE, float BL, float BR, float SL, float SR,
                                  int mode, int n, int map, float* levels, int* columns) {
    *columns = 0;
    if (mode < 1 || mode > 7 || n <= 0 || !levels)
        return AURAL_RESULT_OK;
    int   rows = speakerModeRows(mode);
    // Starts at zero, so a rule names just the cells that carry sound and the others stay silent.
    float m[8][8] = {};  // rows x columns of the fixed patterns (n <= 8)
    // Packs the 8-wide scratch rows to the caller's width: with count 2, row 1 moves from float 8
    // of m to float 2 of levels. Setting *columns here ties the reported width to what was copied.
    auto  put = [&](int count) {
        for (int r = 0; r < rows; ++r)
            memcpy(levels + (size_t)r * count, m[r], sizeof(float) * (size_t)count);
        *columns = count;
    };
    if (mode == 1) {
        // Gains are summed as powers, with the centre at about 0.707 and the back at half
        // amplitude: FL = C = BL = 1 gives sqrt(1.75), about 1.32.
        float mono = sqrtf(FL * FL + 0.5f * C * C + 0.25f * BL * BL);
        switch (n) {
        case 1: m[0][0] = mono; put(1); break;
        case 2: m[0][0] = mono; put(1); break;
        case 4: m[0][0] = FL, m[0][2] = 0.5f * BL; put(4); break;
        case 6: { const float r[6] = {FL, FR, C, LFE, BL, BR}; memcpy(m[0], r, sizeof(r)); put(6); break; }
        case 8: { const float r[8] = {FL, FR, C, LFE, BL, BR, SL, SR}; memcpy(m[0], r, sizeof(r)); put(8); break; }
        default: break;
        }
        return AURAL_RESULT_OK;
    }
    if (map == 1) {
        // Written straight into levels, because n may be larger than the eight columns m can hold.
        memset(levels, 0, sizeof(float) * (size_t)rows * n);
        for (int col = 0; col < n; ++col) {
            // These modes have no centre row, so the centre gain goes to both front rows at 0.707,
            // which keeps about the same total power (2 x 0.707 x 0.707 = 1). The other modes
            // still possible here have their centre in row 2.
            if (mode == 2 || mode == 3 || mode == 7)
                levels[col] = levels[n + col] = 0.707f * C;
            else
                levels[2 * n + col] = C;
        }
        *columns = n;
        return AURAL_RESULT_OK;
    }
    // Even columns go to the left row and odd ones to the right; the remaining rows stay zero.
    // Taking every n above 8 here is also what keeps the patterns below within m.
    if (map == 2 || n > 8) {
        memset(levels, 0, sizeof(float) * (size_t)rows * n);
        for (int col = 0; col < n; ++col) {
            if (col % 2 == 0)
                levels[col] = FL;
            else
                levels[n + col] = FR;
        }
        *columns = n;
        return AURAL_RESULT_OK;
    }
    // After this n is 1, 2, 4, 6 or 8, so the last else of each case below stands for 6 or 8
    // channels, and in mode 7 for 6 alone.
    if (n == 3 || n == 5 || n == 7 || (n == 8 && mode == 7))
        return AURAL_RESULT_OK;
    switch (mode) {
    case 2: {
        // The same power sum for each side: FL = 1 and BL = 0.5 with no centre give sqrt(1 +
        // 0.0625), about 1.03.
        float left = sqrtf(FL * FL + 0.25f * BL * BL + 0.5f * C * C);
        float right = sqrtf(FR * FR + 0.25f * BR * BR + 0.5f * C * C);
        if (n == 1) {
            m[0][0] = left, m[1][0] = right;
        } else if (n == 2) {
            m[0][0] = left, m[1][1] = right;
        } else if (n == 4) {
            m[0][0] = FL, m[0][2] = 0.5f * BL, m[1][1] = FR, m[1][3] = 0.5f * BR;
        } else {
            m[0][0] = FL, m[0][2] = 0.5f * C, m[0][3] = 0.5f * LFE, m[0][4] = 0.5f * BL;
            m[1][1] = FR, m[1][2] = 0.5f * C, m[1][3] = 0.5f * LFE, m[1][5] = 0.5f * BR;
            if (n == 8)
                m[0][6] = 0.75f * SL, m[1][7] = 0.75f * SR;
        }
        break;
    }
    case 3:
        if (n == 1) {
            m[0][0] = FL + C, m[1][0] = FR + C, m[2][0] = BL, m[3][0] = BR;
        } else if (n == 2) {
            m[0][0] = FL, m[1][1] = FR, m[2][0] = BL, m[3][1] = BR;
        } else if (n == 4) {
            m[0][0] = FL, m[1][1] = FR, m[2][2] = 0.5f * BL, m[3][3] = 0.5f * BR;
        } else {
            // With no low-frequency row, column 3 is spread over all four rows at a quarter each,
            // which adds up to the full LFE gain.
            m[0][0] = FL, m[0][2] = 0.5f * C, m[0][3] = 0.25f * LFE;
            m[1][1] = FR, m[1][2] = 0.5f * C, m[1][3] = 0.25f * LFE;
            m[2][3] = 0.25f * LFE, m[2][4] = BL;
            m[3][3] = 0.25f * LFE, m[3][5] = BR;
            if (n == 8)
                m[0][6] = m[2][6] = 0.5f * SL, m[1][7] = m[3][7] = 0.5f * SR;
        }
        break;
    case 4:
        if (n == 1) {
            m[0][0] = FL, m[1][0] = FR, m[2][0] = C, m[3][0] = BL, m[4][0] = BR;
        } else if (n == 2) {
            m[0][0] = FL, m[1][1] = FR, m[2][0] = m[2][1] = 0.5f * C, m[3][0] = BL, m[4][1] = BR;
        } else if (n == 4) {
            m[0][0] = FL, m[1][1] = FR, m[2][0] = m[2][1] = 0.5f * C, m[3][2] = BL, m[4][3] = BR;
        } else {
            // Five rows have no place for low frequency, so column 3 of the sound stays silent.
            m[0][0] = FL, m[1][1] = FR, m[2][2] = C, m[3][4] = BL, m[4][5] = BR;
            if (n == 8)
                m[0][6] = m[3][6] = 0.5f * SL, m[1][7] = m[4][7] = 0.5f * SR;
        }
        break;
    case 5:
        if (n == 1) {
            m[0][0] = FL, m[1][0] = FR, m[2][0] = C, m[3][0] = LFE, m[4][0] = BL, m[5][0] = BR;
        } else if (n == 2 || n == 4) {
            m[0][0] = FL, m[1][1] = FR, m[2][0] = m[2][1] = 0.5f * C, m[3][0] = m[3][1] = 0.5f * LFE;
            if (n == 2)
                m[4][0] = BL, m[5][1] = BR;
            else
                m[4][2] = BL, m[5][3] = BR;
        } else {
            const float d[6] = {FL, FR, C, LFE, BL, BR};
            for (int i = 0; i < 6; ++i)
                m[i][i] = d[i];
            if (n == 8)
                m[0][6] = m[4][6] = 0.5f * SL, m[1][7] = m[5][7] = 0.5f * SR;
        }
        break;
    case 6:
        if (n == 1) {
            const float col[8] = {FL, FR, C, LFE, BL, BR, SL, SR};
            for (int i = 0; i < 8; ++i)
                m[i][0] = col[i];
        } else if (n == 2) {
            m[0][0] = FL, m[1][1] = FR, m[2][0] = m[2][1] = 0.5f * C, m[3][0] = m[3][1] = 0.5f * LFE;
            m[4][0] = BL, m[5][1] = BR, m[6][0] = SL, m[7][1] = SR;
        } else if (n == 4) {
            m[0][0] = FL, m[1][1] = FR, m[2][0] = m[2][1] = 0.5f * C, m[3][0] = m[3][1] = 0.5f * LFE;
            m[4][2] = 0.5f * BL, m[5][3] = 0.5f * BR, m[6][2] = 0.5f * SL, m[7][3] = 0.5f * SR;
        } else if (n == 6) {
            const float d[6] = {FL, FR, C, LFE, BL, BR};
            for (int i = 0; i < 6; ++i)
                m[i][i] = d[i];
            // The sound has no side channels, so each side row takes half from the front and half
            // from the back column of its side.
            m[6][0] = m[6][4] = 0.5f * SL;
            m[7][1] = m[7][5] = 0.5f * SR;
        } else {
            const float d[8] = {FL, FR, C, LFE, BL, BR, SL, SR};
            for (int i = 0; i < 8; ++i)
                m[i][i] = d[i];
        }
        break;
    case 7: {
        // This mode mixes squared gains, and the back parts enter the left row negative and the
        // right row positive. With BL = 1 alone and n = 1, left is -0.872 and right 0.49, so
        // levels here may be below zero.
        float fl2 = FL * FL, fr2 = FR * FR, c2 = C * C, bl2 = BL * BL, br2 = BR * BR;
        if (n == 1) {
            m[0][0] = fl2 + 0.707f * c2 - 0.872f * bl2 - 0.49f * br2;
            m[1][0] = fr2 + 0.707f * c2 + 0.49f * bl2 + 0.872f * br2;
        } else if (n == 2) {
            m[0][0] = fl2 + 0.707f * c2 - 0.872f * bl2, m[0][1] = 0.707f * c2 - 0.49f * br2;
            m[1][0] = 0.707f * c2 + 0.49f * bl2, m[1][1] = fr2 + 0.707f * c2 + 0.872f * br2;
        } else if (n == 4) {
            m[0][0] = fl2, m[0][2] = 0.5f * bl2, m[1][1] = fr2, m[1][3] = 0.5f * br2;
        } else {
            m[0][0] = fl2, m[0][2] = 0.5f * c2, m[0][3] = 0.5f * LFE, m[0][4] = bl2;
            m[1][1] = fr2, m[1][2] = 0.5f * c2, m[1][3] = 0.5f * LFE, m[1][5] = br2;
        }
        break;
    }
    default: return AURAL_RESULT_OK;
    }
    put(n);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
