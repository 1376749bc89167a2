// The hidden container form: never shown; holds the control arrays that charts and file
// dialogs load their controls from.
#pragma once
#include <windows.h>
#include "forms/commondialog.h"
#include "forms/controlarray.h"
#include "forms/picturebox.h"

namespace k10::forms {

class ContainerForm {
public:
    ContainerForm();
    ~ContainerForm();
    ContainerForm(const ContainerForm&) = delete;
    ContainerForm& operator=(const ContainerForm&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The charts' drawing surfaces and the file dialogs' controls.
    ControlArray<PictureBox>& pictureBoxes() { return pictureBoxes_; }
    ControlArray<CommonDialog>& commonDialogs() { return commonDialogs_; }

private:
    HWND hwnd_ = nullptr;
    ControlArray<PictureBox> pictureBoxes_;
    ControlArray<CommonDialog> commonDialogs_;
};

// The thread's container form, loaded on first need.
ContainerForm& GetContainerForm();
// Counts a user of the container form in (release false) or out (release true); the form is
// unloaded when the last user is gone.
void CountContainerUse(bool release);
// Whether the container form is loaded now.
bool ContainerFormLoaded();

}  // namespace k10::forms
