/*
 * Each control call forwards to the UI seam with the dialog's window handle as it is now and the
 * control's id, so nothing is cached between calls.
 */
#include "platform/tk/controls.h"

#include "platform/platform.h"

namespace tk {

// The IUi is looked up on every call and never kept in the control.
platform::IUi& Control::Ui() const { return platform::Ui(); }

// Before the window exists, Window() is the null handle, and the seam is given that.
void Button::SetCheck(bool checked) { Ui().SetCheck(Window(), GetId(), checked); }
bool Button::GetCheck() const { return Ui().GetCheck(Window(), GetId()); }

void ProgressBar::SetRange(int lower, int upper) { Ui().SetProgressRange(Window(), GetId(), lower, upper); }
void ProgressBar::SetStep(int step) { Ui().SetProgressStep(Window(), GetId(), step); }
void ProgressBar::SetPos(int position) { Ui().SetProgressPos(Window(), GetId(), position); }
void ProgressBar::StepIt() { Ui().StepProgress(Window(), GetId()); }
int ProgressBar::GetPos() const { return Ui().GetProgressPos(Window(), GetId()); }

bool Animation::Open(uint16_t clipId) { return Ui().OpenAnimation(Window(), GetId(), clipId); }
bool Animation::Play(int from, int to, int repeat) {
    return Ui().PlayAnimation(Window(), GetId(), from, to, repeat);
}
void Animation::Stop() { Ui().StopAnimation(Window(), GetId()); }

void IconStatic::SetIcon(platform::Handle icon) { Ui().SetItemIcon(Window(), GetId(), icon); }

}  // namespace tk
