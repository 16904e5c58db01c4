// The simulated screen's controls by id, measuring, icons and painting.
#include <algorithm>

#include "sim/pc/screen_metrics.h"
#include "sim/pc/sim_ui.h"

namespace sim {

namespace {

// Static-control style bits; SetItemIcon leaves the rectangle alone when either is set in the
// control's style.
constexpr uint32_t kSsCenterImage = 0x200;
constexpr uint32_t kSsRealSizeControl = 0x40;
// System icons are shared handles named after their IDI_ ids, far from the window handles.
constexpr platform::Handle kSystemIconBase = 0x50000000;

}  // namespace

// Each getter here answers an id the dialog lacks with a default: an empty text, false, an empty
// Rect or position 0.
std::wstring SimUi::GetItemText(platform::Handle dialog, int id) {
    const SimControl* control = Control(dialog, id);
    return control != nullptr ? control->text : std::wstring();
}

// Each setter ignores an unknown id and otherwise calls Changed(); no check compares the old value
// first, so setting the same text still calls it.
void SimUi::SetItemText(platform::Handle dialog, int id, const std::wstring& text) {
    if (SimControl* control = Control(dialog, id)) {
        control->text = text;
        Changed();
    }
}

void SimUi::EnableItem(platform::Handle dialog, int id, bool enable) {
    if (SimControl* control = Control(dialog, id)) {
        control->enabled = enable;
        Changed();
    }
}

bool SimUi::IsItemEnabled(platform::Handle dialog, int id) {
    const SimControl* control = Control(dialog, id);
    return control != nullptr && control->enabled;
}

void SimUi::ShowItem(platform::Handle dialog, int id, bool show) {
    if (SimControl* control = Control(dialog, id)) {
        control->visible = show;
        Changed();
    }
}

bool SimUi::IsItemVisible(platform::Handle dialog, int id) {
    const SimControl* control = Control(dialog, id);
    return control != nullptr && control->visible;
}

platform::Rect SimUi::GetItemRect(platform::Handle dialog, int id) {
    const SimControl* control = Control(dialog, id);
    return control != nullptr ? control->rect : platform::Rect();
}

void SimUi::MoveItem(platform::Handle dialog, int id, const platform::Rect& clientRect) {
    if (SimControl* control = Control(dialog, id)) {
        control->rect = clientRect;
        Changed();
    }
}

void SimUi::SetCheck(platform::Handle dialog, int id, bool checked) {
    if (SimControl* control = Control(dialog, id)) {
        control->checked = checked;
        Changed();
    }
}

bool SimUi::GetCheck(platform::Handle dialog, int id) {
    const SimControl* control = Control(dialog, id);
    return control != nullptr && control->checked;
}

void SimUi::SetProgressRange(platform::Handle dialog, int id, int lower, int upper) {
    if (SimControl* control = Control(dialog, id)) {
        control->rangeLower = lower;
        control->rangeUpper = upper;
        // The bar keeps its position inside the new range, as the control does.
        if (control->position < lower) control->position = lower;
        if (control->position > upper) control->position = upper;
        Changed();
    }
}

void SimUi::SetProgressStep(platform::Handle dialog, int id, int step) {
    // Unlike the other setters this one does not call Changed(); the step only shows at the next
    // StepProgress.
    if (SimControl* control = Control(dialog, id)) control->step = step;
}

void SimUi::SetProgressPos(platform::Handle dialog, int id, int position) {
    if (SimControl* control = Control(dialog, id)) {
        // Clamped into the range: with 0..100, 150 becomes 100 and -3 becomes 0.
        control->position = std::min(std::max(position, control->rangeLower), control->rangeUpper);
        Changed();
    }
}

void SimUi::StepProgress(platform::Handle dialog, int id) {
    if (SimControl* control = Control(dialog, id)) {
        // Past either end the bar starts over from the lower one (PBM_STEPIT).
        int position = control->position + control->step;
        // Example: range 0..100, step 10 and position 95 give 105, which wraps to 0 + 105 % 100 =
        // 5; a span of zero or less puts the bar on the lower end.
        const int span = control->rangeUpper - control->rangeLower;
        if (position < control->rangeLower || position > control->rangeUpper)
            position = span > 0 ? control->rangeLower + (position - control->rangeLower) % span : control->rangeLower;
        control->position = position;
        Changed();
    }
}

int SimUi::GetProgressPos(platform::Handle dialog, int id) {
    const SimControl* control = Control(dialog, id);
    return control != nullptr ? control->position : 0;
}

// Only animation controls open clips, and opening stops any playback. An id missing from m_clips
// leaves no clip, so the call returns false and a later PlayAnimation fails too. A clip id of 0
// always fails, since 0 marks no clip. No Changed() call is made here.
bool SimUi::OpenAnimation(platform::Handle dialog, int id, uint16_t clipId) {
    SimControl* control = Control(dialog, id);
    if (control == nullptr || control->kind != ControlKind::kAnimation) return false;
    control->playing = false;
    control->clip = m_clips.count(clipId) != 0 ? clipId : 0;
    return control->clip != 0;
}

bool SimUi::PlayAnimation(platform::Handle dialog, int id, int from, int to, int repeat) {
    SimControl* control = Control(dialog, id);
    // Needs a clip from OpenAnimation; from, to and repeat are stored as given, unchecked.
    if (control == nullptr || control->clip == 0) return false;
    control->playing = true;
    control->playFrom = from;
    control->playTo = to;
    control->playRepeat = repeat;
    Changed();
    return true;
}

void SimUi::StopAnimation(platform::Handle dialog, int id) {
    if (SimControl* control = Control(dialog, id)) {
        control->playing = false;
        Changed();
    }
}

void SimUi::SetItemIcon(platform::Handle dialog, int id, platform::Handle icon) {
    SimControl* control = Control(dialog, id);
    if (control == nullptr) return;
    control->icon = icon;
    // An icon static takes the size of its icon unless its style keeps the control's size.
    if (control->kind == ControlKind::kIcon && icon != platform::kNullHandle &&
        (control->style & (kSsCenterImage | kSsRealSizeControl)) == 0) {
        // With the control at left 10, top 20 and an icon size of 32, the rectangle becomes 10,20
        // to 42,52.
        const int size = IconSize(icon);
        control->rect.right = control->rect.left + size;
        control->rect.bottom = control->rect.top + size;
    }
    Changed();
}

// The window is ignored, so every window measures a text alike.
platform::Size SimUi::MeasureText(platform::Handle /*window*/, const std::wstring& text) { return TextExtent(text); }

platform::Size SimUi::MeasureTabbedText(platform::Handle /*window*/, const std::wstring& text) {
    return TabbedTextExtent(text);
}

// Icon width and height are both kIconSize, so icons are square; any other metric gives 0.
int SimUi::GetSystemMetric(platform::SystemMetric metric) {
    switch (metric) {
        case platform::SystemMetric::kScreenWidth: return m_screenWidth;
        case platform::SystemMetric::kScreenHeight: return m_screenHeight;
        case platform::SystemMetric::kIconWidth:
        case platform::SystemMetric::kIconHeight: return kIconSize;
    }
    return 0;
}

platform::Handle SimUi::LoadSystemIcon(platform::SystemIcon icon) {
    switch (icon) {
        // Each icon is the shared base plus its own fixed offset, so the four handles differ; any
        // other value gives the null handle.
        case platform::SystemIcon::kHand: return kSystemIconBase + 32513;
        case platform::SystemIcon::kQuestion: return kSystemIconBase + 32514;
        case platform::SystemIcon::kExclamation: return kSystemIconBase + 32515;
        case platform::SystemIcon::kInformation: return kSystemIconBase + 32516;
    }
    return platform::kNullHandle;
}

// A paint context is the window's handle with the low bit set.
platform::Handle SimUi::BeginPaint(platform::Handle window) {
    // An unknown window gets the null handle. EraseIconBackground accepts only the context made
    // from its own window, and DrawIcon clears the low bit to find the window it draws into.
    return Window(window) != nullptr ? window | 1 : platform::kNullHandle;
}

// Painting ends by calling Changed(); nothing else is released.
void SimUi::EndPaint(platform::Handle /*window*/, platform::Handle /*paintDc*/) { Changed(); }

void SimUi::EraseIconBackground(platform::Handle window, platform::Handle paintDc) {
    SimWindow* w = Window(window);
    // A context from another window, or the null one, leaves the flag unset.
    if (w != nullptr && paintDc == (window | 1)) w->iconBackgroundErased = true;
}

void SimUi::DrawIcon(platform::Handle paintDc, int x, int y, platform::Handle icon) {
    // Each draw is appended in call order to the window's paintedIcons, at x and y as given; a
    // context whose window is unknown draws nothing.
    if (SimWindow* w = Window(paintDc & ~static_cast<platform::Handle>(1))) w->paintedIcons.push_back({x, y, icon});
}

}  // namespace sim
