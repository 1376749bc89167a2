#include "forms/container.h"
#include <climits>
#include "com/server.h"
#include "frame/state.h"

namespace k10::forms {

namespace {
constexpr wchar_t kClassName[] = L"Korvel10.frmContainer";

ATOM RegisterContainerClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = com::ThisModule();
    wc.lpszClassName = kClassName;
    ATOM a = RegisterClassW(&wc);
    return a ? a : static_cast<ATOM>(1);  // already registered by an earlier form
}
}  // namespace

ContainerForm::ContainerForm() {
    static const ATOM atom = RegisterContainerClass();
    (void)atom;
    hwnd_ = CreateWindowExW(0, kClassName, L"frmContainer", WS_POPUP, 0, 0, 312, 213, nullptr, nullptr,
                            com::ThisModule(), nullptr);
}

ContainerForm::~ContainerForm() {
    if (hwnd_) DestroyWindow(hwnd_);
}

}  // namespace k10::forms

namespace k10 {

forms::ContainerForm& GetContainerForm() {
    LibraryState& st = State();
    if (!st.container) st.container = std::make_unique<forms::ContainerForm>();
    return *st.container;
}

void CountContainerUse(bool release) {
    LibraryState& st = State();
    if (release ? st.containerUses == INT32_MIN : st.containerUses == INT32_MAX) RaiseRuntime(6);
    st.containerUses += release ? -1 : 1;
    if (release && st.containerUses == 0) st.container.reset();
}

bool ContainerFormLoaded() { return State().container != nullptr; }

}  // namespace k10
