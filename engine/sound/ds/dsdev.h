// The DirectSound device (DsDeviceGet, SndDevice.h) and its test seam.
#pragma once

struct IKsPropertySet;

// Test seam: Init takes this property set (adding a reference) in place of
// the one of its property buffer; null: the real one. Before Init.
void DsDeviceSetPropertySetForTest(IKsPropertySet* set);
