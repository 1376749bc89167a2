#include "forms/commondialog.h"
#include <cderr.h>
#include <cwchar>
#include <vector>
#include "frame/errors.h"

namespace k10::forms {

namespace {
// Bits that would make the platform call a hook or load a template we never supply.
constexpr DWORD kUnsupportedFlags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE;
// Bits the dialog reports back.
constexpr int32_t kResultFlags = OFN_READONLY | OFN_EXTENSIONDIFFERENT;
// The control's cancel error number (runtime error 32755).
constexpr HRESULT kCancelNumber = frame::RuntimeErrorNumber(32755);

const wchar_t* OrNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }

// The selection in a file buffer the dialog filled: one path, or (a multiple selection) the
// folder and the names, each ended by NUL, the list ended by a second NUL.
std::wstring Selection(const std::vector<wchar_t>& buf, const OPENFILENAMEW& ofn) {
    const size_t n = buf.size();
    const size_t offset = ofn.nFileOffset;
    size_t end = wcsnlen(buf.data(), n);
    if ((ofn.Flags & OFN_ALLOWMULTISELECT) && offset > 0 && offset < n && buf[offset - 1] == L'\0') {
        end = offset;
        while (end < n && buf[end] != L'\0') end += wcsnlen(buf.data() + end, n - end) + 1;
        if (end > offset) --end;  // the last name's NUL
    }
    return std::wstring(buf.data(), end);
}
}  // namespace

DialogCancel::DialogCancel(DWORD failureCode)
    : com::Error(kCancelNumber, L"CommonDialog", L"Cancel was selected."), failure(failureCode) {}

ShowResult ShowPlatformDialog(bool save, OPENFILENAMEW& ofn) {
    const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    return ok ? ShowResult{true, 0} : ShowResult{false, CommDlgExtendedError()};
}

CommonDialog::CommonDialog() : show_(&ShowPlatformDialog) {}

void CommonDialog::setFilter(std::wstring_view value) {
    if (value.find(L'\0') != std::wstring_view::npos) frame::RaiseRuntime(380);
    filter_ = value;
}

void CommonDialog::setFilterIndex(int16_t value) {
    if (value < 0) frame::RaiseRuntime(380);
    filterIndex_ = value;
}

std::wstring CommonDialog::DialogFilter(std::wstring_view filter) {
    std::wstring out(filter);
    for (wchar_t& c : out)
        if (c == L'|') c = L'\0';
    out.append(2, L'\0');
    return out;
}

std::wstring_view CommonDialog::DialogExtension(std::wstring_view ext) {
    if (!ext.empty() && ext.front() == L'.') ext.remove_prefix(1);
    return ext;
}

void CommonDialog::Show(bool save) {
    // No folder has a longer name; the platform's dialog does not come back from a longer one.
    constexpr size_t kLongestPath = 32767;
    ShowResult result{false,
        initDir_.size() > kLongestPath ? static_cast<DWORD>(FNERR_INVALIDFILENAME) : static_cast<DWORD>(FNERR_BUFFERTOOSMALL)};
    // The name the dialog starts with: the first part of FileName, which must fit the buffer.
    const std::wstring_view start = std::wstring_view(fileName_).substr(0, wcsnlen(fileName_.c_str(), fileName_.size()));
    if (initDir_.size() <= kLongestPath && maxFileSize_ > 0 && start.size() < static_cast<size_t>(maxFileSize_)) {
        const size_t n = static_cast<size_t>(maxFileSize_);
        std::vector<wchar_t> file(n, L'\0'), title(n, L'\0');
        start.copy(file.data(), start.size());
        const std::wstring filter = filter_.empty() ? std::wstring() : DialogFilter(filter_);
        const std::wstring ext(DialogExtension(defaultExt_));

        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GetActiveWindow();
        ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
        ofn.nFilterIndex = static_cast<DWORD>(filterIndex_);
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(n);
        ofn.lpstrFileTitle = title.data();
        ofn.nMaxFileTitle = static_cast<DWORD>(n);
        ofn.lpstrInitialDir = OrNull(initDir_);
        ofn.lpstrTitle = OrNull(dialogTitle_);
        ofn.Flags = static_cast<DWORD>(flags_) & ~kUnsupportedFlags;
        ofn.lpstrDefExt = OrNull(ext);
        result = show_ ? show_(save, ofn) : ShowResult{false, CDERR_INITIALIZATION};
        if (result.ok) {
            fileName_ = Selection(file, ofn);
            fileTitle_.assign(title.data(), wcsnlen(title.data(), n));
            filterIndex_ = static_cast<int16_t>(ofn.nFilterIndex <= INT16_MAX ? ofn.nFilterIndex : INT16_MAX);
            flags_ = (flags_ & ~kResultFlags) | (static_cast<int32_t>(ofn.Flags) & kResultFlags);
            return;
        }
    }
    if (cancelError_) throw DialogCancel(result.failure);
}

}  // namespace k10::forms
