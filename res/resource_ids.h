// The identifiers that the dialog templates and the application code share.
// The numbers are fixed: templates, strings and the icon are looked up by
// them, and the help contexts are derived from the template numbers.
#pragma once

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_CALCULATOR_DIALOG 102
#define IDD_WARN_TMHH_ABOVE 129
#define IDD_WARN_TMHH_BELOW 130
#define IDD_WARN_TMICE_BELOW_TMHH 131
#define IDD_WARN_TMICE_BELOW 132
#define IDD_WARN_TMICE_ABOVE 133

// Strings and the icon.
#define IDS_ABOUTBOX 101  ///< the system-menu entry that opens the About box
#define IDR_MAINFRAME 128 ///< the application icon

// Controls of the calculator dialog.
#define IDC_TM_HH 1006
#define IDC_TM_ICE 1007
#define IDC_XNACL 1008
#define IDC_SALINITY 1009
/// The text of warning 132: the one warning control with an ID of its own,
/// though no code addresses it.
#define IDC_WARN_TEXT 1013

/// The system-menu command of the About entry. System commands keep their
/// low four bits for the system, so it must be a multiple of 16.
#define IDM_ABOUTBOX 0x0010
static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX, "system command IDs are multiples of 16");
