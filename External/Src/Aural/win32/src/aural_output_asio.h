// The ASIO output: plays and records through one ASIO driver from the
// registry's list (asio/asiolist.h). The driver calls back on its own thread
// once per buffer half; the callback mixes one driver buffer of the software
// mix there and converts it to each output channel's sample type, and
// converts the input channels into the record ring. The callbacks carry no
// context: they work on the output whose init ran last.
#pragma once
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

OutputDescription* OutputASIO_GetDescription();

// The message callback the driver asks (selector, value).
long OutputASIOMessageForTest(long selector, long value);

}  // namespace Aural
