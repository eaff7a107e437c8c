/*
** Mailing labels for clients or professionals on label sheets: a grid of
** equal labels, so many across and so many down a page, with margins and
** gaps that the user gives in inches or leaves to the program.
**
** This header holds the part without a window: the label options record,
** the arithmetic of the sheet, the layout (LayoutMailingLabels) and one
** label (DrawMailingLabel). The dialog and ReportMailingLabels are in
** reports/mailing_labels_report.h.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/pages.h"
#include "store/records.h"

#include <string>
#include <vector>

/* Bits of LABELOPTIONS.bFlags. */
constexpr BYTE LABEL_SELECTED = 0x01;     /* inclusion: the selected items ... */
constexpr BYTE LABEL_ALL = 0x02;          /* ... or all items */
constexpr BYTE LABEL_CONTACT = 0x10;      /* client labels begin with the contact's name */
constexpr BYTE LABEL_LEFT = 0x20;         /* alignment, one of three */
constexpr BYTE LABEL_RIGHT = 0x40;
constexpr BYTE LABEL_CENTRE = 0x80;
constexpr BYTE LABEL_INCLUSION = LABEL_SELECTED | LABEL_ALL;
constexpr BYTE LABEL_ALIGNMENT = LABEL_LEFT | LABEL_RIGHT | LABEL_CENTRE;

/* The kinds of labels: the parameter of the dialog. */
constexpr SHORT LABELS_PROFESSIONALS = 11;
constexpr SHORT LABELS_CLIENTS = 14;

/* The label options record; TRUE when it exists and was read (else the
** record is zero-filled). */
BOOL ReadLabelOptions(LABELOPTIONS* pOptions /* out */);

/* A custom value typed into a field, in inches: an empty text gives -1.0
** (not given); a text that does not begin with a number 0; a number above
** 10 gives 10; one from 0 to 10 gives the number + 0.001, so that the
** truncation to hundredths keeps the hundredths typed; a negative one 0. */
double CustomValueFromText(LPCSTR pszText);
/* The value as stored: trunc(value x 100), hundredths of an inch. */
LONG CustomValueHundredths(double dValue);

/* The sheet of one report, in twips relative to the printable area. */
struct LABELSHEET {
    int nWidth, nHeight;          /* of one label */
    int nLeft, nTop;              /* of the first label */
    int nHGap, nVGap;             /* between labels */
    int nAcross, nDown;           /* at least 1 each */
    int nOffsetX, nOffsetY;       /* the printer's offsets */
};

/* The sheet from the options and the printer's page: margins and gaps in
** twips (negative ones 0), a label size not given shared out over the
** paper (the printable area plus both offsets) after the margin and gaps,
** and the margins made relative to the printable area. */
void ComputeLabelSheet(const LABELOPTIONS* pOptions, const PAGEMEASURE* pMeasure, LABELSHEET* pSheet /* out */);

/* The rectangle of the label in column c and row r (from 0). */
void LabelRect(const LABELSHEET* pSheet, int c, int r, RECT* pRect /* out */);

/* Whether labels of the options fit a page of the given size (hundredths of
** an inch) on a printer whose offsets are given in inches: width plus the
** further labels with their gaps plus the margin, less twice the offset,
** must not exceed the page, in both directions. Sizes not given always fit. */
BOOL LabelsFitPage(const LABELOPTIONS* pOptions, LONG lPageWidth, LONG lPageHeight, double dOffsetX,
                   double dOffsetY);

/* The lines of one label: for a client the contact's name (with
** bContact), its name, three address lines, the city line and the country
** in capitals; for a professional the name, two address lines and the city
** line. Empty lines stay in the list; they are never drawn. */
std::vector<std::string> ClientLabelLines(const CLIENT* pClient, BOOL bContact);
std::vector<std::string> ProfessionalLabelLines(const PROFESSIONAL* pProfessional);

/* Draws one label on the page picture hdc within rc: each line that is not
** empty and whose font height still ends inside the label, one line height
** below the one before; a line that would pass the label's bottom is left
** out, and a line longer than the label is wide is cut at the label's
** edge. bAlign is one of the alignment bits; nCharWidth the font's widest
** character. */
void DrawMailingLabel(HDC hdc, const std::vector<std::string>& lines, int nLineHeight, int nFontHeight,
                      int nCharWidth, BYTE bAlign, const RECT* pRect, int nOffsetX);

/* Lays the labels of the kind out on pages measured on hic: the selected
** items of the list or all of them (LABEL_ALL), row by row, left to right,
** a new page when the sheet is full; one empty page when there is no item.
** The font is chosen here: 17 cpi for labels narrower than 36 characters
** of 10 cpi or when the lines of the 10 cpi font do not fit the label's
** height, else 10 cpi. FALSE when no page could be made. */
BOOL LayoutMailingLabels(HDC hic, SHORT nKind, const LABELOPTIONS* pOptions, HGLOBAL* phPages /* out */,
                         int* pnPages /* out */);
