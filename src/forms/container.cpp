#include "forms/container.h"
#include <climits>
#include <memory>
#include "com/server.h"
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::forms {

using namespace k10::frame;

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
    hwnd_ =
        CreateWindowExW(0, kClassName, L"frmContainer", WS_POPUP, 0, 0, 312, 213, nullptr, nullptr, com::ThisModule(), nullptr);
}

ContainerForm::~ContainerForm() {
    if (!hwnd_) return;
    DestroyWindow(hwnd_);
    // This platform keeps what destroying a top-level window leaves behind until the thread
    // next looks at its queue, which a client that never pumps does not do: a chart made and
    // deleted in a loop grew the process by some 700 bytes a round. A look without removing
    // anything hands the client no message of its own.
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
}

namespace {
// The thread's container form and its use count; in use (the thread state stays) while loaded
// or counted.
struct ContainerSlot {
    std::unique_ptr<ContainerForm> form;
    int32_t uses = 0;
    bool InUse() const { return form || uses != 0; }
};

ContainerSlot& Container() { return State().slot<ContainerSlot>(); }
}  // namespace

ContainerForm& GetContainerForm() {
    ContainerSlot& st = Container();
    if (!st.form) st.form = std::make_unique<ContainerForm>();
    return *st.form;
}

void CountContainerUse(bool release) {
    ContainerSlot& st = Container();
    if (release ? st.uses == INT32_MIN : st.uses == INT32_MAX) RaiseRuntime(6);
    st.uses += release ? -1 : 1;
    if (release && st.uses == 0) st.form.reset();
}

bool ContainerFormLoaded() { return Container().form != nullptr; }

}  // namespace k10::forms
