/*
 * Maps each message box type to its caption text id, system style and icon. Values outside the
 * enumeration get no caption, OK alone and the hand icon.
 */
#include "ui/box_type.h"

// Type 1 has no enumerator, so it falls to default and gets caption id 0.
int32_t BvBoxCaptionTextId(int type) {
    switch (type) {
        case kBvBoxError: return 67;
        case kBvBoxInformation: return 69;
        case kBvBoxWarning: return 68;
        case kBvBoxQuestion: return 70;
        default: return 0;
    }
}

uint32_t BvBoxSystemStyle(int type) {
    switch (type) {
        case kBvBoxError: return platform::kMbOk | platform::kMbIconHand;
        case kBvBoxInformation: return platform::kMbOk | platform::kMbIconInformation;
        case kBvBoxWarning: return platform::kMbOk | platform::kMbIconExclamation;
        // Question is the only type that offers Yes and No instead of OK.
        case kBvBoxQuestion: return platform::kMbYesNo | platform::kMbIconQuestion;
        default: return platform::kMbOk;
    }
}

platform::SystemIcon BvBoxIcon(int type) {
    switch (type) {
        case kBvBoxInformation: return platform::SystemIcon::kInformation;
        case kBvBoxWarning: return platform::SystemIcon::kExclamation;
        case kBvBoxQuestion: return platform::SystemIcon::kQuestion;
        // Error reaches the hand through default, like any unknown type.
        default: return platform::SystemIcon::kHand;
    }
}
