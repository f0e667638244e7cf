// The installed ASIO drivers, from the registry.
#include "External/Src/Aural/win32/src/asio/asiolist.h"

#include <objbase.h>

#include <cstring>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

namespace {

const char kSrc[] = "External/Src/Aural/win32/src/asio/asiolist";

void ReadString(HKEY key, const char* value, char* buffer, DWORD size) {
    DWORD type = 0, got = size - 1;
    buffer[0] = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, (BYTE*)buffer, &got) != ERROR_SUCCESS || type != REG_SZ)
        buffer[0] = 0;
    else
        buffer[got < size ? got : size - 1] = 0;
}

}  // namespace

// The server's file is checked by its attributes: a path of any length
// counts, where the 16-bit file call would cut it at 128 characters.
bool AsioClassIsInstalled(const char* classId) {
    char wanted[256];
    strncpy(wanted, classId, sizeof(wanted) - 1);
    wanted[sizeof(wanted) - 1] = 0;
    CharLowerBuffA(wanted, (DWORD)strlen(wanted));
    HKEY classes = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "clsid", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return false;
    bool found = false;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(classes, i, name, sizeof(name)) == ERROR_SUCCESS; ++i) {
        CharLowerBuffA(name, (DWORD)strlen(name));
        if (strcmp(name, wanted) != 0)
            continue;
        HKEY entry = nullptr, server = nullptr;
        if (RegOpenKeyExA(classes, name, 0, KEY_READ, &entry) == ERROR_SUCCESS) {
            if (RegOpenKeyExA(entry, "InprocServer32", 0, KEY_READ, &server) == ERROR_SUCCESS) {
                char path[512];
                ReadString(server, nullptr, path, sizeof(path));
                found = path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
                RegCloseKey(server);
            }
            RegCloseKey(entry);
        }
        break;
    }
    RegCloseKey(classes);
    return found;
}

AsioDriverList::AsioDriverList() : mFirst(nullptr), mCount(0), mCurrent(-1) {
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\asio", 0, KEY_READ, &root) == ERROR_SUCCESS) {
        char subkey[128];
        int  id = 0;
        for (DWORD i = 0; RegEnumKeyA(root, i, subkey, sizeof(subkey)) == ERROR_SUCCESS; ++i) {
            int before = mCount;
            add(root, subkey, id);
            id += mCount > before;
        }
        RegCloseKey(root);
    }
    if (mCount > 0)
        CoInitialize(nullptr);
}

void AsioDriverList::add(HKEY root, const char* subkey, int id) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char classId[256];
    ReadString(key, "clsid", classId, sizeof(classId));
    if (classId[0] && AsioClassIsInstalled(classId)) {
        AsioDriverNode* n = (AsioDriverNode*)gGlobal->memPool->calloc(sizeof(AsioDriverNode), kSrc, __LINE__);
        if (n) {
            n->id = id;
            wchar_t wide[100];
            if (MultiByteToWideChar(CP_ACP, 0, classId, -1, wide, 100) == 0 || CLSIDFromString(wide, &n->classId) != NOERROR)
                memset(&n->classId, 0, sizeof(n->classId));
            ReadString(key, "description", n->name, sizeof(n->name));
            if (!n->name[0]) {
                strncpy(n->name, subkey, sizeof(n->name) - 1);
                n->name[sizeof(n->name) - 1] = 0;
            }
            AsioDriverNode** tail = &mFirst;
            while (*tail)
                tail = &(*tail)->next;
            *tail = n;
            ++mCount;
        }
    }
    RegCloseKey(key);
}

AsioDriverList::~AsioDriverList() {
    if (mCount == 0)
        return;
    for (AsioDriverNode* n = mFirst; n;) {
        AsioDriverNode* next = n->next;
        if (n->driver)
            n->driver->Release();
        gGlobal->memPool->free(n, kSrc, __LINE__);
        n = next;
    }
    mFirst = nullptr;
    mCount = 0;
    CoUninitialize();
}

AsioDriverNode* AsioDriverList::node(int id) const {
    for (AsioDriverNode* n = mFirst; n; n = n->next)
        if (n->id == id)
            return n;
    return nullptr;
}

long AsioDriverList::name(int id, char* buffer, int size) const {
    if (!buffer)
        return kAsioListNullPointer;
    AsioDriverNode* n = node(id);
    if (!n)
        return kAsioListNoDriver;
    if (size <= 0)
        return 0;
    int length = (int)strlen(n->name);
    if (length < size) {
        memcpy(buffer, n->name, (size_t)length + 1);
    } else if (size >= 4) {
        memcpy(buffer, n->name, (size_t)size - 4);
        memcpy(buffer + size - 4, "...", 4);
    } else {
        buffer[0] = 0;
    }
    return 0;
}

long AsioDriverList::open(int id, AsioDriver** driver) {
    if (!driver)
        return kAsioListNullPointer;
    AsioDriverNode* n = node(id);
    if (!n)
        return kAsioListNoDriver;
    if (n->driver)
        return kAsioListAlreadyOpen;
    void*   object = nullptr;
    HRESULT hr = CoCreateInstance(n->classId, nullptr, CLSCTX_INPROC_SERVER, n->classId, &object);
    if (FAILED(hr))
        return (long)hr;
    n->driver = (AsioDriver*)object;
    *driver = n->driver;
    return 0;
}

long AsioDriverList::close(int id) {
    AsioDriverNode* n = node(id);
    if (!n)
        return kAsioListNoDriver;
    if (n->driver)
        n->driver->Release();
    n->driver = nullptr;
    return 0;
}

bool AsioDriverList::currentName(char* buffer) const {
    buffer[0] = 0;
    return mCurrent >= 0 && name(mCurrent, buffer, 32) == 0;
}

void AsioDriverList::removeCurrent() {
    if (mCurrent >= 0)
        close(mCurrent);
    mCurrent = -1;
}

AsioDriver* AsioDriverList::current() const {
    AsioDriverNode* n = mCurrent >= 0 ? node(mCurrent) : nullptr;
    return n ? n->driver : nullptr;
}

bool AsioDriverList::load(const char* wanted) {
    AsioDriverNode* found = nullptr;
    char            read[32];
    for (AsioDriverNode* n = mFirst; n && !found; n = n->next)
        if (name(n->id, read, sizeof(read)) == 0 && strcmp(read, wanted) == 0)
            found = n;
    if (!found)
        return false;
    char before[32];
    bool hadCurrent = currentName(before);
    removeCurrent();
    AsioDriver* driver = nullptr;
    if (open(found->id, &driver) == 0) {
        mCurrent = found->id;
        return true;
    }
    if (hadCurrent && strcmp(before, wanted) != 0)
        load(before);
    return false;
}

}  // namespace Aural
