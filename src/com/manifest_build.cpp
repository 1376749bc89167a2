#include "com/manifest_build.h"
#include <windows.h>
#include "com/classinfo.h"
#include "com/regkey.h"
#include "com/registration.h"
#include "com/xml_text.h"

namespace k10::com {

std::string AssemblyManifest(const std::wstring& version) {
    const LibraryInfo& lib = TheLibrary();
    const std::wstring libid = GuidText(lib.libid), ps = GuidText(kPSDispatch);
    // Taken from the pointer size of the build that runs this code, so it must match the DLL
    // described.
    const std::wstring arch = sizeof(void*) == 8 ? L"amd64" : L"x86";
    std::string m = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    m += "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n";
    m += "  <assemblyIdentity" + Attr("type", L"win32") + Attr("name", lib.name) + Attr("version", version) +
         Attr("processorArchitecture", arch) + "/>\n";
    m += "  <file" + Attr("name", std::wstring(lib.name) + L".dll") + ">\n";
    m += "    <typelib" + Attr("tlbid", libid) + Attr("version", LibVersion(lib)) + Attr("helpdir", L"") + "/>\n";
    for (const ClassInfo* ci : lib.classes) {
        if (!(ci->flags & cCreatable)) continue;
        m += "    <comClass" + Attr("clsid", GuidText(ci->clsid)) + Attr("progid", VersionedProgId(lib, *ci)) +
             Attr("threadingModel", kThreadingModel) + Attr("tlbid", libid) + Attr("description", ci->name) + ">\n";
        m += "      <progid>" + Xml(ProgId(lib, *ci)) + "</progid>\n";
        m += "    </comClass>\n";
    }
    m += "  </file>\n";
    // Includes classes that are not creatable: their interfaces need a proxy entry too when their
    // objects are used across apartments.
    for (const ClassInfo* ci : lib.classes) {
        m += "  <comInterfaceExternalProxyStub" + Attr("name", InterfaceName(*ci)) + Attr("iid", GuidText(ci->iid)) +
             Attr("proxyStubClsid32", ps) + Attr("tlbid", libid) + "/>\n";
        // The event interface has its own IID and so needs an entry of its own.
        if (ci->hasEvents())
            m += "  <comInterfaceExternalProxyStub" + Attr("name", EventInterfaceName(*ci)) +
                 Attr("iid", GuidText(ci->eventIid)) + Attr("proxyStubClsid32", ps) + Attr("tlbid", libid) + "/>\n";
    }
    m += "</assembly>\n";
    return m;
}

}  // namespace k10::com
