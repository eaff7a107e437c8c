/*
** Font mapping and the one metric rule.
**
** A font request (LOGFONT) is mapped by one table to one of three installed
** families: sans-serif (Liberation Sans, else DejaVu Sans) for "Helv",
** "System" and other proportional requests; serif (Liberation Serif) for
** "Tms Rmn" and roman requests; monospaced (Liberation Mono, else DejaVu
** Sans Mono) for "Courier", its "10cpi"/"17cpi" printer forms and every
** fixed-pitch or modern request. Faces that are not in the table never
** reach the desktop's font matching, so the same request gives the same
** font on every machine where the packages of scripts/install-deps are.
**
** The metric rule. Each family's design metrics (advance of every
** Windows-1252 character, ascent, descent, line gap, average width) are read
** once in font units, unhinted. Realising a font for a device picks an
** integer character (em) height in device pixels and a horizontal scale,
** then derives every metric as round(design * em * scale / unitsPerEm). No
** metric comes from the rendering device, so an information context, a
** memory bitmap and a window of the same resolution agree to the pixel, and
** a device of twice the resolution gets twice the sizes within rounding.
** Text is drawn glyph by glyph at these integer advances.
*/
#pragma once

#include "platform/gdi.h"

#include <QRawFont>
#include <QString>

#include <memory>
#include <string>

namespace cx::gdi {

/* One installed family in one style, in font units. */
struct FontFace {
    QRawFont design;              /* pixel size = unitsPerEm */
    QString family;
    double upem = 2048;
    double ascent = 0, descent = 0, lineGap = 0, avgWidth = 0, maxWidth = 0;
    double advance[256] = {};
    quint32 glyph[256] = {};
    double underlinePos = 0, underlineThickness = 0; /* below the baseline */
    double strikePos = 0, strikeThickness = 0;        /* above the baseline */
    bool fixedPitch = false;
    BYTE family_ff = FF_SWISS;
    bool bold = false, italic = false;
};

/* A font realised for one device size. All values in device pixels. */
struct RealFont {
    const FontFace* face = nullptr;
    QRawFont raw;                 /* the face at pixel size em */
    int em = 0;                   /* character height */
    double sx = 1;                /* horizontal stretch */
    int ascent = 0, descent = 0, height = 0;
    int internalLeading = 0, externalLeading = 0;
    int avgWidth = 0, maxWidth = 0;
    int width[256] = {};
    int underlinePos = 0, underlineThickness = 1, strikePos = 0;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false;
    std::string faceName;         /* the name GetTextFace answers */
};

/* Realises lf for a device. scaleX and scaleY are device pixels per logical
** unit; stockPixels means lf's sizes are pixels at 96 dpi (the stock fonts)
** and are scaled by the device's resolution instead of the mapping. Returns
** nullptr when no font can be loaded (no Qt application, no fonts). */
std::shared_ptr<const RealFont> realizeFont(const LOGFONT& lf, bool stockPixels, double scaleX, double scaleY,
                                            int dpiX, int dpiY);

/* The faces EnumFonts lists, in order. sizesInPoints is a zero-ended list of
** sizes for scalable faces; cpiWidth is the fixed width in twips of a
** printer-style face ("Courier 10cpi"), 0 for scalable ones. */
struct EnumFace {
    const char* name;
    BYTE pitchAndFamily;
    int cpiWidthTwips;
    int cpiHeightTwips;
};
const EnumFace* enumFaces(int* pCount);
extern const int kEnumSizesPt[];

/* Fills the Windows-1252 -> Unicode conversion of n bytes. */
QString toQString(const char* text, int n);

} // namespace cx::gdi
