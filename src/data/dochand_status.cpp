// DocHand's state: creation and end, the status word and its properties, the content and its
// listener, the file name and title.
#include "data/dochand.h"
#include "data/dochand_sink.h"
#include "data/filedialog.h"
#include "data/qelvariant.h"
#include "frame/errors.h"

namespace k10::data {

using namespace k10::frame;

DocHand::DocHand() : LibObject(Class()), dialog_(com::New<FileDialog>()) {
    dialog_->SetDefaultExt(L".txt");
    dialog_->SetCancelError(false);  // the handler raises qelErrCdlCancel itself
    Listen(com::New<QelVariant>());
}

DocHand::~DocHand() {
    // The content may outlive the handler when others hold it, and the sink's plain pointer would
    // then dangle.
    if (sink_) sink_->Stop(*content_);
    file_.Close();
}

void DocHand::Listen(com::Ptr<QelVariant> content) {
    // The new listener is connected first: if that raises, the old content and its listener stay
    // in use. The old one must be stopped before content_ is overwritten, as Stop needs the
    // content it was connected to.
    com::Ptr<ContentSink> sink = ContentSink::Listen(*this, *content);
    if (sink_) sink_->Stop(*content_);
    sink_ = std::move(sink);
    content_ = std::move(content);
}

void DocHand::SetStatus(int32_t status) {
    if (status == status_) return;
    status_ = status;
    Emit<StatusChangeEvent>(static_cast<DocHandStat>(status));
}

void DocHand::SetFlag(int32_t flag, bool on) { SetStatus(on ? status_ | flag : status_ & ~flag); }

void DocHand::SetReadOnlyFlag(bool on) {
    // The flag goes first because VetoesReadOnly compares the content's new value with ReadOnly();
    // in the other order the handler would veto its own switch.
    SetFlag(qelDocHandStatReadOnly, on);
    content_->SetReadOnly(on);
}

void DocHand::SetChanged(bool value) {
    SetFlag(qelDocHandStatChanged, value);
    // Raised even when the flag was already set, so repeated edits are each announced while
    // StatusChange comes only once.
    if (!ignoringContent()) Emit<ContentChangeEvent>();
}

void DocHand::SetContent(QelVariant* content) {
    if (ReadOnly()) Raise(qelErrReadOnly);
    if (!content) Raise(qelErrBadPropValue);
    Listen(com::Ptr<QelVariant>(content));
    SetChanged(true);
}

void DocHand::OnContentChange() {
    if (!ignoringContent()) {
        SetChanged(true);
    } else if (busy_) {
        // Save ignores content events while it writes, so a listener's edit is only noted here;
        // Save then passes the note to SetChanged.
        writtenMeanwhile_ = true;
    }
}

bool DocHand::VetoesReadOnly(bool newValue) const { return !ignoringContent() && newValue != ReadOnly(); }

void DocHand::SetFileTitle(std::wstring_view title) {
    fileTitle_.assign(title);
    Emit<FileTitleChangedEvent>(title);
}

std::wstring DocHand::TitleOf(std::wstring_view fileName) {
    const size_t cut = fileName.rfind(L'\\');
    std::wstring_view title = cut == std::wstring_view::npos ? fileName : fileName.substr(cut + 1);
    // A quoted name such as "C:\a b.txt" loses its opening quote with the folder, and its closing
    // one here.
    if (!title.empty() && title.back() == L'"') title.remove_suffix(1);
    return std::wstring(title);
}

void DocHand::SetFileNameInternal(std::wstring_view name) {
    fileName_.assign(name);
    {
        // The title is stored silently so that listeners to the name event, which comes first,
        // already find the new title; its own event follows below.
        CountScope silence(silent_);
        SetFileTitle(TitleOf(fileName_));
    }
    Emit<FileNameChangeEvent>(std::wstring_view(fileName_));
    Emit<FileTitleChangedEvent>(std::wstring_view(fileTitle_));
}

}  // namespace k10::data
