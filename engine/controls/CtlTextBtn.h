// Text controls of lists and links: the text button (a label that changes
// colour under the mouse and notifies its parent when clicked or activated
// from the keyboard) and the selectable text (a row of a selectable list that
// draws a highlight, may show a number in front of its text and asks its
// parent to select it), with the natural-order compare that sorts such rows.
//
// Both keep a coded text with its decoding appended behind it, or a plain
// text; a coded text is decoded again when the language changes. Game thread
// only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

// --- Text button ----------------------------------------------------------------------

enum : uint32_t {
    CTL_TEXTBTN_STYLE_ON_PRESS = 0x2000,  // notifies when pushed instead of when released
    CTL_TEXTBTN_STYLE_MODEL    = 0x4000,  // keeps its text models, drawn in the model colour
};
enum : uint32_t {
    CTL_TEXTBTN_MSG_CLICK           = 70,
    CTL_TEXTBTN_MSG_GET_COLOR       = 71,
    CTL_TEXTBTN_MSG_GET_HOVER_COLOR = 72,
    CTL_TEXTBTN_MSG_GET_TEXT        = 73,
    CTL_TEXTBTN_MSG_GET_TEXT_LENGTH = 74,
    CTL_TEXTBTN_MSG_SET_COLOR       = 75,
    CTL_TEXTBTN_MSG_SET_TEXT_FLAGS  = 76,
    CTL_TEXTBTN_MSG_SET_HOVER_COLOR = 77,
    CTL_TEXTBTN_MSG_SET_MODEL_COLOR = 78,
    CTL_TEXTBTN_MSG_SET_CODED_TEXT  = 79,
    CTL_TEXTBTN_MSG_SET_TEXT        = 80,
};
enum : uint32_t {
    CTL_TEXTBTN_NOTIFY_CLICKED    = 6,  // param 0; data: the double-click flag of a press
    CTL_TEXTBTN_NOTIFY_HOVER      = 7,  // param 1 entered, 0 left
    CTL_TEXTBTN_NOTIFY_TEXT_READY = 8,  // param: the decode's key
};
// Create parameter: a coded string or null.
uint32_t CtlTextBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlTextBtnClick(uint32_t frameId);
uint32_t CtlTextBtnGetColor(uint32_t frameId);
uint32_t CtlTextBtnGetHoverColor(uint32_t frameId);
// Copies the decoded text (empty while pending), cut to capacity characters
// with the terminator.
void     CtlTextBtnGetText(uint32_t frameId, wchar_t* text, uint32_t capacity);
uint32_t CtlTextBtnGetTextLength(uint32_t frameId);
void     CtlTextBtnSetColor(uint32_t frameId, uint32_t color);
void     CtlTextBtnSetTextFlags(uint32_t frameId, uint32_t textFlags);
void     CtlTextBtnSetHoverColor(uint32_t frameId, uint32_t color);
void     CtlTextBtnSetModelColor(uint32_t frameId, uint32_t color);
void     CtlTextBtnSetCodedText(uint32_t frameId, const wchar_t* codedText);
// At most maxLength characters of text.
void     CtlTextBtnSetText(uint32_t frameId, const wchar_t* text, uint32_t maxLength);

// --- Selectable text --------------------------------------------------------------------

enum : uint32_t {
    CTL_TEXTSELECTABLE_STYLE_ON_RELEASE  = 0x2000,  // activated on a release inside
    CTL_TEXTSELECTABLE_STYLE_SINGLE_LINE = 0x4000,  // one line; empty rows are a line high
    CTL_TEXTSELECTABLE_STYLE_HOVER_SELECT = 0x8000, // hovering asks to be selected
};
enum : uint32_t {
    CTL_TEXTSELECTABLE_MSG_DESELECT       = 70,
    CTL_TEXTSELECTABLE_MSG_SELECT         = 71,
    CTL_TEXTSELECTABLE_MSG_GET_NUMBER     = 72,
    CTL_TEXTSELECTABLE_MSG_IS_SELECTABLE  = 73,
    CTL_TEXTSELECTABLE_MSG_IS_SELECTED    = 74,
    CTL_TEXTSELECTABLE_MSG_GET_TEXT       = 75,
    CTL_TEXTSELECTABLE_MSG_SET_NUMBER     = 76,
    CTL_TEXTSELECTABLE_MSG_SET_SELECTABLE = 77,
    CTL_TEXTSELECTABLE_MSG_SET_CODED_TEXT = 78,
    CTL_TEXTSELECTABLE_MSG_SET_TEXT       = 79,
    CTL_TEXTSELECTABLE_MSG_DRAW_TEXT      = 80,
    CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER    = 81,
    CTL_TEXTSELECTABLE_MSG_DRAW_HIGHLIGHT = 82,  // parameter: the FramePaintMsg
};
enum : uint32_t {
    CTL_TEXTSELECTABLE_NOTIFY_DESELECT   = 6,
    CTL_TEXTSELECTABLE_NOTIFY_SELECT     = 7,
    CTL_TEXTSELECTABLE_NOTIFY_ACTIVATE   = 8,  // param: the mouse message
    CTL_TEXTSELECTABLE_NOTIFY_TEXT_READY = 9,  // param: the decode's key
};
struct CtlTextSelectableNumber {
    int32_t number;  // -1: none
    float   width;   // of the number's column
};
// Create parameter: a coded string or null.
uint32_t CtlTextSelectableProc(const FrameMsgHdr* hdr, void* param, void* result);
CtlTextSelectableNumber CtlTextSelectableGetNumber(uint32_t frameId);
uint32_t CtlTextSelectableIsSelectable(uint32_t frameId);
uint32_t CtlTextSelectableIsSelected(uint32_t frameId);
// The decoded or plain text with its terminator; empty while pending.
void     CtlTextSelectableGetText(uint32_t frameId, TArray<wchar_t>* text);
void     CtlTextSelectableSetNumber(uint32_t frameId, int32_t number, float width);
void     CtlTextSelectableSetSelectable(uint32_t frameId, uint32_t selectable);
// null clears the text.
void     CtlTextSelectableSetCodedText(uint32_t frameId, const wchar_t* codedText);
void     CtlTextSelectableSetText(uint32_t frameId, const wchar_t* text);

// Natural order: digit runs compare by their value (read as wcstoul reads
// them with base 0: "0x" hexadecimal, a leading 0 octal), the rest by
// character. 1 when the first frame's text sorts after the second's, else 0.
uint32_t CtlTextSelectableCompare(uint32_t frameId1, uint32_t frameId2);
// The same rules on two strings: -1, 0 or 1.
int32_t  CtlTextSelectableCompareStr(const wchar_t* str1, const wchar_t* str2);
