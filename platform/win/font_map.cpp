/*
** Font mapping and realisation (see font_map.h for the rule).
**
** Families are loaded on first use and kept for the life of the program;
** realisations are cached by (face, em, stretch, decorations) so that a
** repaint does not rebuild glyph caches.
*/
#include "platform/win/font_map.h"

#include "platform/core/cp1252.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace cx::gdi {

namespace {

enum class Style { Sans, Serif, Mono };

// The name serves twice: it is matched against the request, and its spelling here is what styleFor
// reports, so a request for "helv" comes back as "Helv".
struct FaceName {
    const char* name;
    Style style;
};

/* Requests by face name, compared without regard to case. */
const FaceName kFaceTable[] = {
    { "Helv", Style::Sans },           { "Helvetica", Style::Sans },       { "MS Sans Serif", Style::Sans },
    { "Arial", Style::Sans },          { "Swiss", Style::Sans },           { "System", Style::Sans },
    { "Liberation Sans", Style::Sans }, { "DejaVu Sans", Style::Sans },    { "Tms Rmn", Style::Serif },
    { "Times", Style::Serif },         { "Times New Roman", Style::Serif }, { "MS Serif", Style::Serif },
    { "Roman", Style::Serif },         { "Liberation Serif", Style::Serif }, { "Courier", Style::Mono },
    { "Courier New", Style::Mono },    { "Courier 10cpi", Style::Mono },   { "Courier 17cpi", Style::Mono },
    { "Modern", Style::Mono },         { "Terminal", Style::Mono },        { "Fixedsys", Style::Mono },
    { "Liberation Mono", Style::Mono }, { "DejaVu Sans Mono", Style::Mono },
};

// Tried from left to right by loadFace; the nullptr ends the list and has to stay last.
const char* const kSansFamilies[] = { "Liberation Sans", "DejaVu Sans", nullptr };
const char* const kSerifFamilies[] = { "Liberation Serif", "DejaVu Serif", nullptr };
const char* const kMonoFamilies[] = { "Liberation Mono", "DejaVu Sans Mono", nullptr };

bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop also ends when just one name runs out, so both must be at their terminator here:
    // "Courier" against "Courier New" compares 0 with a space and fails.
    return *a == *b;
}

std::string faceOf(const LOGFONT& lf)
{
    // A face name may fill all LF_FACESIZE bytes with no terminator, so the length is bounded.
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

/* The style a request maps to and the name GetTextFace reports. */
Style styleFor(const LOGFONT& lf, std::string* pName)
{
    std::string face = faceOf(lf);
    // A known name decides alone; the pitch and family bits count only when no entry matches.
    for (const FaceName& f : kFaceTable) {
        if (sameName(face.c_str(), f.name)) {
            *pName = f.name;
            return f.style;
        }
    }
    BYTE pitch = lf.lfPitchAndFamily & 0x03;
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    // Tested before the family, so a request with FIXED_PITCH and FF_ROMAN gets Courier, not Tms
    // Rmn.
    if (pitch == FIXED_PITCH || family == FF_MODERN) {
        *pName = "Courier";
        return Style::Mono;
    }
    if (family == FF_ROMAN) {
        *pName = "Tms Rmn";
        return Style::Serif;
    }
    *pName = "Helv";
    return Style::Sans;
}

// Reads a big-endian signed 16-bit value, as font tables store them: bytes FF 6A give -150. A
// missing or short table gives 0, which loadFace takes as the cue for its substitute values.
int beShort(const QByteArray& t, int off)
{
    if (t.size() < off + 2)
        return 0;
    return static_cast<int16_t>((static_cast<uint8_t>(t[off]) << 8) | static_cast<uint8_t>(t[off + 1]));
}

uint32_t beLong(const QByteArray& t, int off)
{
    if (t.size() < off + 4)
        return 0;
    // Each byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or
    // more would run into the sign bit.
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[off])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[off + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[off + 2])) << 8) | static_cast<uint8_t>(t[off + 3]);
}

QRawFont loadRaw(const char* family, bool bold, bool italic)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(2048);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(f);
    // Qt quietly substitutes another family when the requested one is not installed. Comparing the
    // names turns that into an invalid font, so that loadFace moves on to its next candidate.
    if (!raw.isValid() || raw.familyName().compare(QString::fromLatin1(family), Qt::CaseInsensitive) != 0)
        return QRawFont();
    return raw;
}

std::unique_ptr<FontFace> loadFace(Style style, bool bold, bool italic)
{
    const char* const* families = style == Style::Mono    ? kMonoFamilies
                                  : style == Style::Serif ? kSerifFamilies
                                                          : kSansFamilies;
    QRawFont raw;
    for (int i = 0; families[i] && !raw.isValid(); ++i)
        raw = loadRaw(families[i], bold, italic);
    if (!raw.isValid()) {
        /* Not installed: fall back to whatever the desktop offers. */
        QFont f = QFontDatabase::systemFont(style == Style::Mono ? QFontDatabase::FixedFont
                                                                 : QFontDatabase::GeneralFont);
        f.setPixelSize(2048);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        f.setItalic(italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        raw = QRawFont::fromFont(f);
    }
    if (!raw.isValid())
        return nullptr;

    auto face = std::make_unique<FontFace>();
    // With the pixel size equal to the units per em, one pixel is one design unit. Ascent,
    // advances and the raw table values below then share one unit, and realizeFont scales them all
    // by em / upem.
    face->upem = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 2048;
    raw.setPixelSize(face->upem);
    face->design = raw;
    face->family = raw.familyName();
    face->bold = bold;
    face->italic = italic;
    face->ascent = raw.ascent();
    face->descent = raw.descent();
    face->lineGap = std::max(0.0, raw.leading());
    // Follows the requested style, even when the desktop's fallback font was loaded.
    face->family_ff = style == Style::Mono ? FF_MODERN : style == Style::Serif ? FF_ROMAN : FF_SWISS;

    /* Glyphs and advances of every byte; controls draw as spaces. */
    QString text;
    // Exactly one QChar is appended per byte, so that position b in the glyph list belongs to byte
    // b.
    for (int b = 0; b < 256; ++b)
        text.append(QChar(b < 0x20 ? 0x20 : Cp1252ToUnicode(static_cast<BYTE>(b))));
    QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QList<quint32> space = raw.glyphIndexesForString(QStringLiteral(" "));
    quint32 spaceGlyph = space.isEmpty() ? 0 : space[0];
    // With any other count the positions would no longer match the bytes, so every byte gets the
    // space glyph.
    if (glyphs.size() != 256)
        glyphs = QList<quint32>(256, spaceGlyph);
    for (int b = 0; b < 256; ++b) {
        /* C1 controls and missing characters take the space's place. */
        bool control = b < 0x20 || (b >= 0x80 && b < 0xA0 && Cp1252ToUnicode(static_cast<BYTE>(b)) < 0xA0);
        // Glyph index 0 is the font's missing-character glyph.
        face->glyph[b] = (control || glyphs[b] == 0) ? spaceGlyph : glyphs[b];
    }
    QList<quint32> g(face->glyph, face->glyph + 256);
    QList<QPointF> adv = raw.advancesForGlyphIndexes(g, QRawFont::UseDesignMetrics);
    for (int b = 0; b < 256 && b < adv.size(); ++b) {
        face->advance[b] = adv[b].x();
        if (b >= 0x20)
            face->maxWidth = std::max(face->maxWidth, adv[b].x());
    }

    QByteArray os2 = raw.fontTable("OS/2");
    QByteArray post = raw.fontTable("post");
    face->avgWidth = beShort(os2, 2);
    if (face->avgWidth <= 0)
        face->avgWidth = face->advance['x'];
    face->strikeThickness = beShort(os2, 26);
    face->strikePos = beShort(os2, 28);
    // The post table counts upwards from the baseline, so a line below it is negative there; the
    // sign is turned to make the distance downwards positive.
    face->underlinePos = -beShort(post, 8);
    face->underlineThickness = beShort(post, 10);
    // This must be settled before the strikeout thickness, which falls back to it.
    if (face->underlineThickness <= 0)
        face->underlineThickness = face->upem / 14;
    if (face->underlinePos <= 0)
        face->underlinePos = face->upem / 10;
    if (face->strikePos <= 0)
        face->strikePos = face->upem * 0.26;
    if (face->strikeThickness <= 0)
        face->strikeThickness = face->underlineThickness;
    face->fixedPitch = beLong(post, 12) != 0;
    // The font's own flag is believed when set; otherwise the printable ASCII advances are
    // compared with the space's, and one difference makes the face proportional.
    if (!face->fixedPitch) {
        bool same = true;
        for (int b = 0x21; b < 0x7F && same; ++b)
            same = face->advance[b] == face->advance[0x20];
        face->fixedPitch = same;
    }
    return face;
}

// Guards both maps. realizeFont takes it and faceFor relies on that, so faceFor must not be called
// without it.
std::mutex g_lock;
// Entries are never removed: each RealFont and each key of g_real holds a plain pointer to a face
// here.
std::map<std::tuple<int, bool, bool>, std::unique_ptr<FontFace>> g_faces;
std::map<std::tuple<const FontFace*, int, long, int>, std::shared_ptr<const RealFont>> g_real;

const FontFace* faceFor(Style style, bool bold, bool italic)
{
    auto key = std::make_tuple(static_cast<int>(style), bold, italic);
    auto it = g_faces.find(key);
    if (it != g_faces.end())
        return it->second.get();
    // Nothing is stored in this case, so a request made once the application object exists can
    // still load the face.
    if (!QGuiApplication::instance())
        return nullptr;
    auto face = loadFace(style, bold, italic);
    const FontFace* p = face.get();
    // A null result is stored too, so a failed load is not tried again.
    g_faces[key] = std::move(face);
    return p;
}

int roundi(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

// Settles the face first, then the em height in whole device pixels, then the horizontal stretch,
// and only then looks in the cache, as the key needs all three. Returns null when no face can be
// had.
std::shared_ptr<const RealFont> realizeFont(const LOGFONT& lf, bool stockPixels, double scaleX, double scaleY,
                                            int dpiX, int dpiY)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::string name;
    Style style = styleFor(lf, &name);
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min(lf.lfWeight, 1000);
    const FontFace* face = faceFor(style, weight >= FW_SEMIBOLD, lf.lfItalic != 0);
    if (!face)
        return nullptr;

    if (dpiX <= 0 || dpiY <= 0)
        dpiX = dpiY = 96;
    // Stock fonts are sized in pixels at 96 dpi and ignore the mapping scale: at 144 dpi they grow
    // by 1.5. Other fonts use the scale's magnitude, since an axis may be flipped.
    double sy = stockPixels ? dpiY / 96.0 : std::fabs(scaleY);
    double sxMap = stockPixels ? dpiX / 96.0 : std::fabs(scaleX);
    double cell = face->ascent + face->descent;
    /* Natural width of the average character per em pixel, in device x
    ** pixels: devices whose pixels are not square stretch accordingly. */
    double aspect = (sy > 0 && sxMap > 0) ? sxMap / sy : 1.0;

    double em;
    // A negative height is the em itself, a positive one the whole cell. With 2048 units per em
    // and a cell of 2560, heights of -16 and 20 at scale 1 both give an em of 16.
    if (lf.lfHeight < 0)
        em = -lf.lfHeight * sy;
    else if (lf.lfHeight > 0)
        em = lf.lfHeight * sy * face->upem / cell;
    else if (lf.lfWidth != 0)
        em = std::abs(lf.lfWidth) * sxMap * face->upem / face->avgWidth / aspect;
    else
        em = 10.0 * dpiY / 72.0;
    int iem = std::clamp(roundi(em), 1, 4000);

    double stretch = aspect;
    if (lf.lfWidth != 0) {
        double want = std::max(1.0, std::round(std::abs(lf.lfWidth) * sxMap));
        // The wanted width is already in device x pixels, so this replaces the aspect instead of
        // multiplying it. If the average character is naturally 8 pixels wide and 10 are wanted,
        // the stretch is 1.25.
        stretch = want / (face->avgWidth * iem / face->upem);
        stretch = std::clamp(stretch, 0.05, 20.0);
    }
    // Underline and strikeout take the two low bits and the weight sits above them: 700 with
    // underline gives 2801. Italic needs no bit, as it already selects a different face.
    int decorations = (lf.lfUnderline ? 1 : 0) | (lf.lfStrikeOut ? 2 : 0) | (weight << 2);
    auto key = std::make_tuple(face, iem, std::lround(stretch * 10000), decorations);
    auto cached = g_real.find(key);
    if (cached != g_real.end()) {
        // The name is not in the key, and "Helv" and "Arial" share a face. On a mismatch a new
        // realisation is built and replaces the entry, so the caller gets the name it asked for.
        if (cached->second->faceName == name)
            return cached->second;
    }

    auto rf = std::make_shared<RealFont>();
    rf->face = face;
    rf->em = iem;
    rf->sx = stretch;
    rf->raw = face->design;
    rf->raw.setPixelSize(iem);
    double k = iem / face->upem;
    rf->ascent = roundi(face->ascent * k);
    rf->descent = roundi(face->descent * k);
    // Summed from the rounded parts, so that ascent and descent always add up to the height;
    // rounding the sum could differ by a pixel.
    rf->height = rf->ascent + rf->descent;
    rf->internalLeading = std::max(0, rf->height - iem);
    rf->externalLeading = roundi(face->lineGap * k);
    rf->avgWidth = std::max(1, roundi(face->avgWidth * k * stretch));
    rf->maxWidth = std::max(1, roundi(face->maxWidth * k * stretch));
    for (int b = 0; b < 256; ++b)
        rf->width[b] = roundi(face->advance[b] * k * stretch);
    rf->underlinePos = std::max(1, roundi(face->underlinePos * k));
    rf->underlineThickness = std::max(1, roundi(face->underlineThickness * k));
    rf->strikePos = std::max(1, roundi(face->strikePos * k));
    rf->weight = weight;
    rf->italic = lf.lfItalic != 0;
    rf->underline = lf.lfUnderline != 0;
    rf->strikeOut = lf.lfStrikeOut != 0;
    rf->faceName = name;
    // Emptied before the new entry goes in. Fonts still in use survive, as their holders share
    // ownership.
    if (g_real.size() > 512)
        g_real.clear();
    g_real[key] = rf;
    return rf;
}

const int kEnumSizesPt[] = { 8, 10, 12, 14, 18, 24, 0 };

const EnumFace* enumFaces(int* pCount)
{
    // Static, because the caller receives a pointer to it. Each name is also in kFaceTable, so
    // requesting a listed face matches by name.
    static const EnumFace kFaces[] = {
        { "Courier", FIXED_PITCH | FF_MODERN, 0, 0 },
        { "Courier 10cpi", FIXED_PITCH | FF_MODERN, 144, 240 },
        { "Courier 17cpi", FIXED_PITCH | FF_MODERN, 86, 170 },
        { "Helv", VARIABLE_PITCH | FF_SWISS, 0, 0 },
        { "System", VARIABLE_PITCH | FF_SWISS, 0, 0 },
        { "Tms Rmn", VARIABLE_PITCH | FF_ROMAN, 0, 0 },
    };
    *pCount = static_cast<int>(sizeof(kFaces) / sizeof(kFaces[0]));
    return kFaces;
}

QString toQString(const char* text, int n)
{
    QString s;
    s.reserve(n);
    // Exactly n bytes are converted, zero bytes included, one QChar each, so positions in the
    // string equal positions in the text.
    for (int i = 0; i < n; ++i)
        s.append(QChar(Cp1252ToUnicode(static_cast<BYTE>(text[i]))));
    return s;
}

} // namespace cx::gdi
