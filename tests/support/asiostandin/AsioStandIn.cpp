// A stand-in ASIO driver: an in-process COM server that serves the classes
// its state lists (any other class gets the first entry's settings), answers
// the driver slots from those settings and records what it is asked. The
// test drives the buffer switches itself through the recorded callbacks.
#include "AsioStandIn.h"

#include <windows.h>
#include <objbase.h>

#include <cstring>

namespace {

AsioStandInState s_state;

AsioStandInClass* ClassOf(REFCLSID id) {
    for (int i = 0; i < s_state.classCount; ++i)
        if (IsEqualGUID(s_state.classes[i].classId, id))
            return &s_state.classes[i];
    return s_state.classCount > 0 ? &s_state.classes[0] : nullptr;
}

class Driver final : public Aural::AsioDriver {
public:
    Driver(const AsioStandInClass* settings, REFCLSID id) : mSettings(*settings), mId(id) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, mId)) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++mRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --mRefs;
        if (left == 0) {
            ++s_state.releases;
            delete this;
        }
        return left;
    }
    long init(void* systemHandle) override {
        ++s_state.inits;
        s_state.systemHandle = systemHandle;
        return mSettings.failInit ? 0 : 1;
    }
    void getDriverName(char* name) override {
        strncpy(name, mSettings.name, 31);
        name[31] = 0;
    }
    long getDriverVersion() override { return mSettings.version; }
    void getErrorMessage(char* text) override { strcpy(text, "stand-in refused"); }
    long start() override { return ++s_state.starts, 0; }
    long stop() override { return ++s_state.stops, 0; }
    long getChannels(long* inputs, long* outputs) override {
        *inputs = mSettings.inputs;
        *outputs = mSettings.outputs;
        return 0;
    }
    long reserved10(long*, long*) override { return -1; }
    long getBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) override {
        *minimum = mSettings.minimum;
        *maximum = mSettings.maximum;
        *preferred = mSettings.preferred;
        *granularity = mSettings.granularity;
        return 0;
    }
    long reserved12(double) override { return -1; }
    long getSampleRate(double* rate) override {
        *rate = mSettings.rate;
        return 0;
    }
    long reserved14(double) override { return -1; }
    long reserved15(void*, long*) override { return -1; }
    long reserved16(long) override { return -1; }
    long getSamplePosition(int64_t* position, int64_t* stamp) override {
        *position = mPosition;
        *stamp = 0;
        return 0;
    }
    long getChannelInfo(Aural::AsioChannelRecord* info) override {
        int index = info->isInput ? info->channel : mSettings.inputs + info->channel;
        if (index < 0 || index >= kAsioStandInChannels)
            return -1;
        info->isActive = 1;
        info->group = 0;
        info->type = mSettings.types[index];
        strcpy(info->name, info->isInput ? "stand-in in" : "stand-in out");
        return 0;
    }
    long createBuffers(Aural::AsioBufferRecord* records, long count, long size,
                       Aural::AsioCallbacks* callbacks) override {
        s_state.createdCount = count;
        s_state.createdSize = size;
        s_state.records = records;
        s_state.callbacks = callbacks;
        if (mSettings.createBuffersResult != 0)
            return mSettings.createBuffersResult;
        if (count > kAsioStandInChannels || size > kAsioStandInFrames)
            return -1;
        for (long i = 0; i < count; ++i) {
            records[i].halves[0] = s_state.halves[i][0];
            records[i].halves[1] = s_state.halves[i][1];
        }
        return 0;
    }
    long disposeBuffers() override { return ++s_state.disposes, 0; }
    long reserved21() override { return -1; }
    long reserved22(long, void*) override { return -1; }
    long outputReady() override {
        ++s_state.outputReadies;
        return mSettings.outputReadyResult;
    }

private:
    AsioStandInClass mSettings;
    CLSID            mId;
    ULONG            mRefs = 1;
    int64_t          mPosition = 0;
};

class Factory final : public IClassFactory {
public:
    explicit Factory(REFCLSID id) : mId(id) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++mRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        const AsioStandInClass* settings = ClassOf(mId);
        if (outer || !settings)
            return CLASS_E_NOAGGREGATION;
        Driver* driver = new Driver(settings, mId);
        HRESULT hr = driver->QueryInterface(iid, out);
        driver->Release();
        if (SUCCEEDED(hr))
            ++s_state.creates;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    CLSID mId;
    ULONG mRefs = 1;
};

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID id, REFIID iid, void** out) {
    *out = nullptr;
    const AsioStandInClass* settings = ClassOf(id);
    if (!settings || settings->refuseCreate)
        return CLASS_E_CLASSNOTAVAILABLE;
    Factory* factory = new Factory(id);
    HRESULT  hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return S_FALSE;
}

extern "C" __declspec(dllexport) AsioStandInState* AsioStandInGetState() {
    return &s_state;
}
