#pragma once
// The test dialog of art_check.exe, shared by its .rc and its code.
#define IDD_ART_CHECK 200
#define IDC_ANIMATION 1012
#define IDC_ICON_128_SMALL 1101
#define IDC_ICON_128_LARGE 1102
#define IDC_ICON_135 1103
