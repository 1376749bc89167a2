// Writes the installer package's component of this architecture's DLL, with its registry rows:
// mkinstaller OUT.wxi
#include "com/installer_build.h"
#include "generator.h"

int wmain(int argc, wchar_t** argv) {
    return k10::tools::RunGenerator(argc, argv, "mkinstaller", "OUT.wxi", [] { return k10::com::InstallerComponent(); });
}
