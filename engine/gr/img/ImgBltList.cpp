// The registered blitters: every key the registry holds, in registration
// order, each bound to its kernel.
#include "engine/gr/img/ImgBlt.h"

// The first argument is the destination and the second the source, so ROW(ARGB8888, AL88, 0,
// ImgBltUnpackAl88) reads AL88 and writes ARGB8888. Both names are pasted onto GR_FORMAT_, so a
// format the enum lacks fails to compile, but two swapped names still compile and bind the kernel
// to the wrong direction.
#define ROW(dest, source, flags, kernel) {GR_FORMAT_##dest, GR_FORMAT_##source, flags, kernel}

// A pair of formats without a row of its own can be joined by two passes through ARGB8888: RGB565
// to ARGB4444 is ImgBltUnpackRgb565 followed by ImgBltPackArgb4444. A format needs a row into
// ARGB8888 to be read that way and one out of it to be written. The DXT formats have neither here;
// their rows only copy them onto themselves.
void ImgBltRegisterAll() {
    // The rows take effect through their constructors, which run in array order, so moving a row
    // changes the registration order. The array is static so that the blitters outlive this call;
    // it is constructed once, on the first call. Flags are part of the key: RGB565 onto RGB565
    // stands here with 0 and again with GR_BLT_BLEND.
    static CImgKernelBlitter s_rows[] = {
        // Same-format copies.
        ROW(ARGB8888, ARGB8888, 0, ImgBltCopy32),
        ROW(XRGB8888, XRGB8888, 0, ImgBltCopy32),
        ROW(ARGB4444, ARGB4444, 0, ImgBltCopy16),
        ROW(ARGB1555, ARGB1555, 0, ImgBltCopy16),
        ROW(RGB888, RGB888, 0, ImgBltCopy24),
        ROW(RGB565, RGB565, 0, ImgBltCopy16),
        ROW(RGB555, RGB555, 0, ImgBltCopy16),
        ROW(R32F, R32F, 0, ImgBltCopy32),
        ROW(AL88, AL88, 0, ImgBltCopy16),
        ROW(AL44, AL44, 0, ImgBltCopy8),
        ROW(AL8, AL8, 0, ImgBltCopy8),
        ROW(L8, L8, 0, ImgBltCopy8),
        ROW(A8, A8, 0, ImgBltCopy8),
        ROW(P8, P8, 0, ImgBltCopy8),
        ROW(VU88, VU88, 0, ImgBltCopy16),
        ROW(DXT1, DXT1, 0, ImgBltCopyBlock8),
        ROW(DXT2, DXT2, 0, ImgBltCopyBlock16),
        ROW(DXT3, DXT3, 0, ImgBltCopyBlock16),
        ROW(DXT4, DXT4, 0, ImgBltCopyBlock16),
        ROW(DXT5, DXT5, 0, ImgBltCopyBlock16),
        ROW(DXTA, DXTA, 0, ImgBltCopyBlock8),
        ROW(DXTL, DXTL, 0, ImgBltCopyBlock16),
        ROW(DXTN, DXTN, 0, ImgBltCopyBlock16),
        // First passes: into ARGB 8888.
        ROW(ARGB8888, ARGB4444, 0, ImgBltUnpackArgb4444),
        ROW(ARGB8888, ARGB1555, 0, ImgBltUnpackArgb1555),
        ROW(ARGB8888, RGB888, 0, ImgBltUnpackRgb888),
        ROW(ARGB8888, RGB565, 0, ImgBltUnpackRgb565),
        ROW(ARGB8888, RGB555, 0, ImgBltUnpackRgb555),
        ROW(ARGB8888, AL88, 0, ImgBltUnpackAl88),
        ROW(ARGB8888, AL44, 0, ImgBltUnpackAl44),
        ROW(ARGB8888, AL8, 0, ImgBltUnpackAl8),
        ROW(ARGB8888, L8, 0, ImgBltUnpackL8),
        ROW(ARGB8888, A8, 0, ImgBltUnpackA8),
        ROW(ARGB8888, R32F, 0, ImgBltUnpackR32f),
        ROW(ARGB8888, P8, 0, ImgBltUnpackP8),
        ROW(ARGB8888, VU88, 0, ImgBltUnpackVu88),
        // Second passes: out of ARGB 8888.
        ROW(XRGB8888, ARGB8888, 0, ImgBltPackXrgb8888),
        ROW(ARGB4444, ARGB8888, 0, ImgBltPackArgb4444),
        ROW(ARGB1555, ARGB8888, 0, ImgBltPackArgb1555),
        ROW(RGB888, ARGB8888, 0, ImgBltPackRgb888),
        ROW(RGB565, ARGB8888, 0, ImgBltPackRgb565),
        ROW(RGB555, ARGB8888, 0, ImgBltPackRgb555),
        ROW(AL88, ARGB8888, 0, ImgBltPackAl88),
        ROW(AL44, ARGB8888, 0, ImgBltPackAl44),
        ROW(AL8, ARGB8888, 0, ImgBltPackLuminance),
        ROW(L8, ARGB8888, 0, ImgBltPackLuminance),
        ROW(A8, ARGB8888, 0, ImgBltPackA8),
        ROW(P8, ARGB8888, 0, ImgBltPackP8),
        ROW(VU88, ARGB8888, 0, ImgBltPackVu88),
        // Direct conversions that avoid two passes.
        ROW(RGB888, P8, 0, ImgBltUnpackP8ToRgb888),
        ROW(ARGB4444, A8, 0, ImgBltPackA8ToArgb4444),
        ROW(RGB565, L8, 0, ImgBltPackL8ToRgb565),
        // Blending over a format without alpha (and DXTA over DXTA) copies.
        ROW(RGB888, RGB888, GR_BLT_BLEND, ImgBltCopy24),
        ROW(RGB565, RGB565, GR_BLT_BLEND, ImgBltCopy16),
        ROW(RGB555, RGB555, GR_BLT_BLEND, ImgBltCopy16),
        ROW(L8, L8, GR_BLT_BLEND, ImgBltCopy8),
        ROW(VU88, VU88, GR_BLT_BLEND, ImgBltCopy16),
        ROW(DXTA, DXTA, GR_BLT_BLEND, ImgBltCopyBlock8),
        ROW(DXTL, DXTL, GR_BLT_BLEND, ImgBltCopyBlock16),
    };
    (void)s_rows;
}
