// What the suites that load the built DLL as a client share: the DLL and its entry points, its
// creatable classes read from its own type library, registry reads, and a scope that takes the
// DLL's machine-wide registration away and puts it back.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <map>
#include <string>
#include <vector>

namespace k10::dlltest {

// The DLL's full path (from the program's first argument) as the loader names it.
extern std::wstring gDllPath;
std::wstring ModulePath(const std::wstring& given);

using GetClassObjectFn = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
using SimpleFn = HRESULT(__stdcall*)();
using InstallFn = HRESULT(__stdcall*)(BOOL, LPCWSTR);

// The DLL loaded for the scope.
struct Dll {
    HMODULE h = LoadLibraryW(gDllPath.c_str());
    Dll() = default;
    Dll(const Dll&) = delete;
    Dll& operator=(const Dll&) = delete;
    ~Dll() {
        if (h) FreeLibrary(h);
    }
    template <class Fn>
    Fn fn(const char* name) const {
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(h, name)));
    }
};

struct CoClass {
    std::wstring name;  // "Global"
    CLSID clsid;
};

// What the DLL's type library says: its id, version and creatable classes.
struct LibraryFacts {
    GUID libid{};
    WORD major = 0, minor = 0;
    std::vector<CoClass> creatable;
    std::vector<std::pair<std::wstring, IID>> dispinterfaces;  // with the event interfaces
    std::vector<IID> duals;                                    // those that are dual
};
LibraryFacts ReadLibrary(const std::wstring& dllPath);

std::wstring GuidText(const GUID& g);
std::wstring Hex(HRESULT hr);
std::wstring Folder(const std::wstring& path);
const wchar_t* ArchKey();  // "win64" or "win32": this build's type library entry

bool KeyExists(HKEY root, const std::wstring& path);
// A string value, "<none>" when the key or the value is missing.
std::wstring Value(HKEY root, const std::wstring& path, const wchar_t* name = nullptr);
// Every key below root\path with its values as text, for comparing a subtree before and after
// (keys that hold no value anywhere below them count as absent).
std::map<std::wstring, std::wstring> Snapshot(HKEY root, const std::wstring& path);

// Unregisters the DLL machine-wide for the scope and registers it again at its end.
class MachineRegistrationAway {
public:
    MachineRegistrationAway();
    ~MachineRegistrationAway();
    MachineRegistrationAway(const MachineRegistrationAway&) = delete;
    MachineRegistrationAway& operator=(const MachineRegistrationAway&) = delete;
    HRESULT unregistered() const { return hr_; }

private:
    HRESULT hr_;
};

// Runs a program and collects what it writes to stdout and stderr; the exit code, or -1 when
// it could not start.
int RunProcess(const std::wstring& commandLine, std::string& output);

// A method or property get by name (METHOD|PROPERTYGET, as scripts call), arguments in order.
HRESULT CallByName(IDispatch* obj, const wchar_t* name, std::vector<VARIANT> args, VARIANT* result);

}  // namespace k10::dlltest
