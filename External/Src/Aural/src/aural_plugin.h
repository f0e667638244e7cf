// Base of the library's plug-in objects (DSP units among them): objects made
// in memory from the pool, whose first operation releases them.
#pragma once
#include "External/Src/Aural/src/aural.h"

namespace Aural {

class Plugin {
public:
    // Returns the object's memory to the pool; the object is gone afterwards.
    virtual AURAL_RESULT release();

protected:
    Plugin() = default;
    ~Plugin() = default;
};

}  // namespace Aural
