// The installed ASIO drivers: one node per subkey of HKEY_LOCAL_MACHINE
// "software\asio" whose "clsid" names a class registered with an existing
// in-process server file, in registry order; and the one driver opened from
// it. COM is initialised while the list holds nodes. API thread only.
#pragma once
#include <windows.h>

#include "External/Src/Aural/win32/src/asio/asio_driver.h"

namespace Aural {

// Results of the list's operations.
constexpr long kAsioListNullPointer = -5001;
constexpr long kAsioListAlreadyOpen = -5002;
constexpr long kAsioListNoDriver = -5003;

struct AsioDriverNode {
    int             id;
    CLSID           classId;
    char            path[512];  // left empty
    char            name[128];
    AsioDriver*     driver;     // null while closed
    AsioDriverNode* next;
};

class AsioDriverList {
public:
    AsioDriverList();
    ~AsioDriverList();

    int  count() const { return mCount; }
    // The name of driver `id` in a buffer of `size` bytes: whole when shorter
    // than size, else its first size - 4 bytes and "...".
    long name(int id, char* buffer, int size) const;
    long open(int id, AsioDriver** driver);
    long close(int id);
    // The current driver's name (size 32); empty and false without one.
    bool currentName(char* buffer) const;
    // Opens the first driver whose name (read with size 32) is `name`; on
    // failure the driver current before, when it had another name, is loaded
    // again. True when the named driver is current.
    bool load(const char* name);
    void removeCurrent();
    AsioDriver* current() const;

private:
    AsioDriverNode* node(int id) const;
    void            add(HKEY root, const char* subkey, int id);

    AsioDriverNode* mFirst;
    int             mCount;
    int             mCurrent;  // -1: none
};

// Whether the class `classId` (a string in braces) is registered under
// HKEY_CLASSES_ROOT "clsid" with an "InprocServer32" file that exists.
bool AsioClassIsInstalled(const char* classId);

}  // namespace Aural
