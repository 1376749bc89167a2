// The few platform types the term engine and the list format use, for their native build.
#pragma once
#include <cstdint>

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
