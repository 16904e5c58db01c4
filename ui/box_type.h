#pragma once
// The message box types shared by the plain system box and the box with details: caption
// text, system style and icon of each.
#include <cstdint>

#include "platform/ui.h"

enum BvBoxType : int {
    kBvBoxError = 0,
    kBvBoxInformation = 2,
    kBvBoxWarning = 3,
    kBvBoxQuestion = 4,
};

// The own text id of the caption; 0 for a type without caption (any other type).
int32_t BvBoxCaptionTextId(int type);
// The system message box style: buttons and icon.
uint32_t BvBoxSystemStyle(int type);
// The icon of the box with details: the hand for every type without its own.
platform::SystemIcon BvBoxIcon(int type);
