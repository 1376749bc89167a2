// Writes the DLL's side-by-side assembly manifest: mkmanifest OUT.manifest
#include "com/manifest_build.h"
#include "generator.h"
#include "k10_version.h"

int wmain(int argc, wchar_t** argv) {
    return k10::tools::RunGenerator(argc, argv, "mkmanifest", "OUT.manifest",
        [] { return k10::com::AssemblyManifest(TEXT(K10_VERSION_QUAD)); });
}
