// Nothing of the platform's automation header is needed by the native build.
#pragma once
