#include "frame/apartment.h"
#include <objbase.h>
#include "frame/library_object.h"
#include "frame/state.h"

namespace k10::frame {

namespace {

// Told by COM of the CoInitialize and CoUninitialize calls of each thread it is registered on.
// It has no state: one object serves every thread (COM keeps the registrations per thread).
class ApartmentSpy final : public IInitializeSpy {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IInitializeSpy)) return E_NOINTERFACE;
        *out = static_cast<IInitializeSpy*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // static: not counted
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE PreInitialize(DWORD, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT result, DWORD, DWORD) override { return result; }
    // Before the last CoUninitialize of the thread: its apartment still works, so the objects
    // the library holds (clients' ones among them) are released where they belong.
    HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD refs) override {
        if (refs != 1) return S_OK;
        // A shared object shutting down may have made a library again: that one goes too.
        for (int i = 0; i < 4 && State().library; ++i) {
            try {
                UnloadLibrary();
            } catch (...) {}
        }
        StopWatchingApartmentEnd();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD) override { return S_OK; }
};

ApartmentSpy gSpy;  // stateless; see ApartmentSpy

struct ApartmentWatch {
    ULARGE_INTEGER cookie{};
    bool registered = false;
};

}  // namespace

void WatchApartmentEnd() {
    ApartmentWatch& w = State().slot<ApartmentWatch>();
    if (!w.registered) w.registered = SUCCEEDED(CoRegisterInitializeSpy(&gSpy, &w.cookie));
}

void StopWatchingApartmentEnd() {
    ApartmentWatch& w = State().slot<ApartmentWatch>();
    if (!w.registered) return;
    w.registered = false;
    CoRevokeInitializeSpy(w.cookie);
}

bool ApartmentEndWatched() { return State().slot<ApartmentWatch>().registered; }

}  // namespace k10::frame
