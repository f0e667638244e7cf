// The endpoint GUID read out of a WASAPI endpoint id.
#include "External/Src/Aural/win32/src/aural_output_wasapi.h"

#include <gtest/gtest.h>

namespace {

// Checks that the GUID is taken from the second pair of braces of an endpoint id: the first three
// groups are read as numbers, the rest as bytes in written order, so 9003 gives 0x90, 0x03.
TEST(WasapiEndpointId, GuidFieldsComeFromTheirPlaces) {
    AURAL_GUID guid = {};
    ASSERT_TRUE(Aural::WasapiGuidFromId(L"{0.0.0.00000000}.{b3f8fa53-0004-438E-9003-51a46e139bfc}", &guid));
    EXPECT_EQ(0xb3f8fa53u, guid.Data1);
    EXPECT_EQ(0x0004, guid.Data2);
    EXPECT_EQ(0x438e, guid.Data3);
    const uint8_t last[8] = {0x90, 0x03, 0x51, 0xa4, 0x6e, 0x13, 0x9b, 0xfc};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(last[i], guid.Data4[i]) << i;
    EXPECT_FALSE(Aural::WasapiGuidFromId(L"{0.0.0.00000000}.{b3f8fa53}", &guid)) << "too short";
    EXPECT_FALSE(Aural::WasapiGuidFromId(nullptr, &guid));
}

}  // namespace
