/*
** The "Edit" class: single-line and multi-line text fields.
**
** The text is Windows-1252 bytes; a multi-line edit separates its lines by
** "\r\n" and wraps words at its width unless ES_AUTOHSCROLL. Typing,
** pasting and EM_REPLACESEL never take the text past its limit (EM_LIMITTEXT,
** 30000 by default): what does not fit is cut and the parent gets
** EN_MAXTEXT. WM_SETTEXT is cut at the limit too, so a field never holds
** more than the record behind it can take.
**
** Editing keys: the arrows, Home and End (with Ctrl by words and to the
** ends of the text, with Shift extending the selection), Page Up and Down,
** Backspace and Delete; Shift+Del cuts, Ctrl+Ins copies, Shift+Ins pastes,
** Alt+Backspace undoes, and Ctrl+X, C, V, Z and A do the same as their
** modern counterparts. The clipboard holds text: it is converted between
** Windows-1252 and Unicode at the clipboard, characters Windows-1252 lacks
** becoming "?". A password field (ES_PASSWORD) shows one character for
** each and never gives its text to the clipboard.
**
** Undo is one step deep: the last change (a run of typing counts as one)
** can be undone, and undoing again redoes it.
**
** Notifications: EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE and EN_CHANGE after
** each change by the user (and after WM_SETTEXT of a single-line edit),
** EN_MAXTEXT, EN_HSCROLL and EN_VSCROLL.
*/
#include <algorithm>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "platform/core/cp1252.h"
#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {
namespace {

// Counted in bytes, which equals characters since the text is Windows-1252.
constexpr int kDefaultLimit = 30000;
constexpr int kMargin = 3;

// A slice of Edit::text given by offsets, so it goes stale with any change of the text until
// Layout runs again.
struct Line {
    int start = 0;              /* first character */
    int len = 0;                /* characters shown, the line break excluded */
};

// The state of one field. Anchor and caret are byte offsets from 0 to the text's size, in either
// order, so users of the selection take the smaller and larger of the two. Any change to the text,
// the font or the width must be followed by Layout, because painting, hit testing and caret
// movement all go by lines.
struct Edit {
    std::string text;
    int anchor = 0;             /* the fixed end of the selection */
    int caret = 0;              /* the moving end, where the caret is */
    int limit = kDefaultLimit;
    // The whole text before the last change, not a difference; Undo swaps it with the current
    // text.
    std::string undoText;
    int undoAnchor = 0, undoCaret = 0;
    bool bCanUndo = false;
    bool bTypingRun = false;    /* the undo step holds the start of the current run of typing */
    bool bModified = false;
    // Zero means the text is shown as it is.
    BYTE chPassword = 0;
    bool bFocus = false;
    bool bMouseDown = false;
    HFONT hfont = 0;
    bool bVScroll = false;      /* made with WS_VSCROLL (the style bit goes while the bar is hidden) */
    int xScroll = 0;            /* pixels scrolled to the left */
    int topLine = 0;            /* multi-line: the first line shown */
    // Minus 1 means no column is kept; the next Up or Down then measures it from the caret.
    int xWanted = -1;           /* the column Up and Down keep to */
    std::vector<Line> lines;
};

// An entry lives from WM_NCCREATE to WM_NCDESTROY. Code that sends messages to the parent can see
// its entry vanish, hence the repeated lookups by window handle.
StateTable<Edit>& Edits()
{
    static StateTable<Edit> table;
    return table;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool IsMulti(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

RECT TextRect(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // A single-line field gets no vertical margin because Paint centres its line in the height.
    InflateRect(&rc, -kMargin, IsMulti(hwnd) ? -2 : 0);
    // A field narrower than both margins would give a negative width; it becomes empty instead.
    if (rc.right < rc.left)
        rc.right = rc.left;
    return rc;
}

/* The text as shown: the password character for every byte. */
std::string Shown(const Edit& e)
{
    if (e.chPassword)
        return std::string(e.text.size(), static_cast<char>(e.chPassword));
    return e.text;
}

/* Lays the text out in lines. */
void Layout(HWND hwnd, Edit& e)
{
    // Every path below adds at least one line, even for an empty text, so other methods may index
    // the result of LineOf without testing for an empty list.
    e.lines.clear();
    if (!IsMulti(hwnd)) {
        e.lines.push_back({0, static_cast<int>(e.text.size())});
        return;
    }
    const FontInfo& fi = FontInfoOf(e.hfont);
    bool bWrap = !(StyleOf(hwnd) & ES_AUTOHSCROLL);
    RECT rc = TextRect(hwnd);
    // At least one pixel, so the wrapping below has a usable width in a field squeezed to nothing.
    int cxMax = std::max(1, static_cast<int>(rc.right - rc.left));
    const std::string& t = e.text;
    int n = static_cast<int>(t.size());
    int i = 0;
    while (true) {
        int end = i;
        while (end < n && t[end] != '\r' && t[end] != '\n')
            ++end;
        /* One paragraph [i, end); wrap it. */
        int start = i;
        if (bWrap) {
            // Fills a line until the next character would not fit, then cuts after the last space.
            // With characters 10 wide and 55 of room, "ab cde fg" becomes "ab ", "cde " and "fg".
            // The spaces stay on the line they end, so no byte of the paragraph falls between
            // lines.
            while (true) {
                int cx = 0, j = start, lastBreak = -1;
                while (j < end) {
                    int w = fi.widths[static_cast<BYTE>(t[j])];
                    // The first character of a line is accepted even if it is too wide. Without j
                    // > start nothing would be consumed and the loop would not end.
                    if (cx + w > cxMax && j > start)
                        break;
                    cx += w;
                    if (t[j] == ' ')
                        lastBreak = j + 1;
                    ++j;
                }
                if (j >= end)
                    break;
                // A word longer than the line has no space to cut at and is split where the room
                // ends.
                int cut = lastBreak > start ? lastBreak : j;
                e.lines.push_back({start, cut - start});
                start = cut;
            }
        }
        // The remainder of the paragraph, or all of it when it was not wrapped. An empty paragraph
        // gives a line of length 0, which keeps blank lines visible.
        e.lines.push_back({start, end - start});
        if (end >= n)
            break;
        /* Skip the break: "\r\n", or a lone "\r" or "\n". */
        i = end + 1;
        if (t[end] == '\r' && i < n && t[i] == '\n')
            ++i;
        if (i >= n) {
            e.lines.push_back({n, 0});
            break;
        }
    }
}

int LineOf(const Edit& e, int pos)
{
    // Finds the last line that starts at or before pos. With starts 0, 3 and 7, position 3 is on
    // the second line, so a place where a word wrapped belongs to the line below. A position
    // inside a line break counts to the line before it.
    int nLine = 0;
    for (int i = 0; i < static_cast<int>(e.lines.size()); ++i) {
        if (e.lines[i].start <= pos)
            nLine = i;
        else
            break;
    }
    return nLine;
}

int VisibleLines(HWND hwnd, const Edit& e)
{
    RECT rc = TextRect(hwnd);
    int cy = FontInfoOf(e.hfont).cyChar;
    // Counts whole lines: a height of 50 with lines of 16 gives 3. It is never 0, so paging and
    // scrolling have something to step by.
    return std::max(1, static_cast<int>((rc.bottom - rc.top) / std::max(1, cy)));
}

/* The x of a position inside its line, in text coordinates (no scroll). */
int XOf(const Edit& e, const std::string& shown, int pos)
{
    const FontInfo& fi = FontInfoOf(e.hfont);
    const Line& l = e.lines[static_cast<size_t>(LineOf(e, pos))];
    // A position within the line break is measured as the end of the visible text.
    int upto = std::min(pos, l.start + l.len);
    // Measures the shown string, not the real one, so that in a password field the caret follows
    // the password characters. Both have the same length, which keeps the offsets valid.
    return TextWidth(fi, shown.data() + l.start, upto - l.start);
}

/* The position nearest to x on a line. */
int PosAtX(const Edit& e, const std::string& shown, int nLine, int x)
{
    const FontInfo& fi = FontInfoOf(e.hfont);
    const Line& l = e.lines[static_cast<size_t>(nLine)];
    int cx = 0;
    for (int i = 0; i < l.len; ++i) {
        int w = fi.widths[static_cast<BYTE>(shown[static_cast<size_t>(l.start + i)])];
        // The left half of a character gives the position before it, the right half the one after.
        // With widths of 8, x = 3 gives the first position and x = 4 the second. An x left of the
        // line gives its start, one beyond it its end.
        if (x < cx + w / 2)
            return l.start + i;
        cx += w;
    }
    return l.start + l.len;
}

/* Where a single-line text starts when it is shorter than the field:
** right-aligned (ES_RIGHT) or centred (ES_CENTER) text moves in. */
int AlignOffset(HWND hwnd, const Edit& e, const std::string& shown)
{
    DWORD style = StyleOf(hwnd);
    if (IsMulti(hwnd) || !(style & (ES_RIGHT | ES_CENTER)))
        return 0;
    RECT rc = TextRect(hwnd);
    // One pixel is held back for the caret behind the last character. In a field 100 wide a text
    // of 40 leaves 59: right-aligned it moves by 59, centred by 29.
    int room = (rc.right - rc.left) - 1 - TextWidth(FontInfoOf(e.hfont), shown.data(), static_cast<int>(shown.size()));
    if (room <= 0)
        return 0;
    return (style & ES_RIGHT) ? room : room / 2;
}

void UpdateScrollBars(HWND hwnd, const Edit& e)
{
    if (IsMulti(hwnd) && e.bVScroll) {
        // The range is that of the first line shown: 20 lines with 5 visible give 0 to 15, so the
        // last page ends at the last line. The range is set without redrawing because setting the
        // position redraws the bar.
        int nMax = std::max(0, static_cast<int>(e.lines.size()) - VisibleLines(hwnd, e));
        SetScrollRange(hwnd, SB_VERT, 0, nMax, FALSE);
        SetScrollPos(hwnd, SB_VERT, e.topLine, TRUE);
    }
}

/* Scrolls so that the caret can be seen. */
void ShowCaretPos(HWND hwnd, Edit& e)
{
    // Needs lines that fit the current text, so Layout must have run before.
    std::string shown = Shown(e);
    RECT rc = TextRect(hwnd);
    int cxView = rc.right - rc.left;
    int x = XOf(e, shown, e.caret);
    int oldX = e.xScroll, oldTop = e.topLine;
    // When the caret leaves the view, the text jumps by a further third so that typing does not
    // scroll at every character. With a view of 90 and the caret at 200, xScroll becomes 200 - 90
    // + 1 + 30 = 141, and the caret stands at 59.
    if (x < e.xScroll)
        e.xScroll = std::max(0, x - cxView / 3);
    else if (x > e.xScroll + cxView - 1)
        e.xScroll = x - cxView + 1 + cxView / 3;
    if (e.xScroll < 0)
        e.xScroll = 0;
    if (IsMulti(hwnd)) {
        int nLine = LineOf(e, e.caret);
        int nVisible = VisibleLines(hwnd, e);
        if (nLine < e.topLine)
            e.topLine = nLine;
        else if (nLine >= e.topLine + nVisible)
            e.topLine = nLine - nVisible + 1;
        UpdateScrollBars(hwnd, e);
    }
    // Sent after both offsets are final, so a parent that asks for the position gets the new one.
    if (oldX != e.xScroll)
        NotifyParent(hwnd, EN_HSCROLL);
    if (oldTop != e.topLine)
        NotifyParent(hwnd, EN_VSCROLL);
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void Paint(HWND hwnd, HDC hdc)
{
    Edit* e = Edits().get(hwnd);
    if (!e || !hdc)
        return;
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    bool bEnabled = IsWindowEnabled(hwnd) != FALSE;
    COLORREF bg = GetSysColor(COLOR_WINDOW);
    // A field that cannot be edited is tinted with 60 percent of the face colour.
    if (!bEnabled || IsReadOnly(hwnd))
        bg = MixColor(bg, FaceColor(), 60);
    // Covers the whole client area, which WM_ERASEBKGND relies on when it skips erasing.
    FillColor(hdc, rcClient, bg);
    const FontInfo& fi = FontInfoOf(e->hfont);
    std::string shown = Shown(*e);
    RECT rc = TextRect(hwnd);
    int selMin = std::min(e->anchor, e->caret), selMax = std::max(e->anchor, e->caret);
    // Without the focus the selection is hidden, unless ES_NOHIDESEL keeps it in view, in which
    // case it is drawn in the grey shadow colour.
    bool bShowSel = e->bFocus || (StyleOf(hwnd) & ES_NOHIDESEL);
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(e->hfont));
    SetBkMode(hdc, TRANSPARENT);
    COLORREF textColor = GetSysColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    bool bMulti = IsMulti(hwnd);
    int yTop = bMulti ? rc.top : rc.top + (rc.bottom - rc.top - fi.cyChar) / 2;
    // One more than the whole lines, to draw the line that is partly visible at the bottom.
    int nVisible = bMulti ? VisibleLines(hwnd, *e) + 1 : 1;
    int first = bMulti ? e->topLine : 0;
    for (int n = first; n < static_cast<int>(e->lines.size()) && n < first + nVisible; ++n) {
        const Line& l = e->lines[static_cast<size_t>(n)];
        int y = yTop + (n - first) * fi.cyChar;
        int x0 = rc.left - e->xScroll + AlignOffset(hwnd, *e, shown);
        /* Three runs: before, inside and after the selection. */
        int cuts[4] = {l.start, std::clamp(selMin, l.start, l.start + l.len),
                       std::clamp(selMax, l.start, l.start + l.len), l.start + l.len};
        int x = x0;
        for (int r = 0; r < 3; ++r) {
            int a = cuts[r], b = cuts[r + 1];
            if (b <= a)
                continue;
            int cx = TextWidth(fi, shown.data() + a, b - a);
            bool bSel = r == 1 && bShowSel && selMax > selMin;
            // The highlight is cut at the text rectangle because a scrolled run may start left of
            // it or end right of it.
            RECT rcRun{std::max(x, static_cast<int>(rc.left)), y, std::min(x + cx, static_cast<int>(rc.right)),
                       y + fi.cyChar};
            if (bSel && rcRun.right > rcRun.left)
                FillColor(hdc, rcRun, GetSysColor(e->bFocus ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
            SetTextColor(hdc, bSel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
            // The text keeps its true x, even left of the field, and the clip rectangle removes
            // what sticks out; moving the start instead would shift the characters.
            RECT rcClip{rc.left, y, rc.right, y + fi.cyChar};
            ExtTextOut(hdc, x, y, ETO_CLIPPED, &rcClip, shown.data() + a, static_cast<UINT>(b - a), nullptr);
            x += cx;
        }
    }
    SelectObject(hdc, oldFont);
    // The caret is a one-pixel column painted here, after the text so that nothing covers it.
    // Moving it therefore takes a repaint of the field.
    if (e->bFocus) {
        int nLine = LineOf(*e, e->caret);
        if (nLine >= first && nLine < first + nVisible) {
            int x = rc.left - e->xScroll + AlignOffset(hwnd, *e, shown) + XOf(*e, shown, e->caret);
            int y = yTop + (nLine - first) * fi.cyChar;
            // Tested against the client area, not the text rectangle, so a caret just behind a
            // text that fills the field still shows in the margin.
            if (x >= rcClient.left && x < rcClient.right) {
                RECT rcCaret{x, y, x + 1, y + fi.cyChar};
                FillColor(hdc, rcCaret, GetSysColor(COLOR_WINDOWTEXT));
            }
        }
    }
}

// Sets both ends, clamped to the text, so callers may pass offsets that are out of range. Pass
// false for bScroll to leave the view where it is.
void SetSel(HWND hwnd, Edit& e, int anchor, int caret, bool bScroll = true)
{
    int n = static_cast<int>(e.text.size());
    e.anchor = std::clamp(anchor, 0, n);
    e.caret = std::clamp(caret, 0, n);
    // Moving the selection ends the run of typing: what is typed next becomes an undo step of its
    // own.
    e.bTypingRun = false;
    if (bScroll)
        ShowCaretPos(hwnd, e);
    Repaint(hwnd);
}

void SaveUndo(Edit& e)
{
    // One step is kept, so this overwrites the previous one. It must run before the text changes.
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.bCanUndo = true;
}

/* What of s may go into the text: one line for a single-line edit, line
** breaks as "\r\n" in a multi-line one. */
std::string Filter(HWND hwnd, const std::string& s)
{
    std::string out;
    bool bMulti = IsMulti(hwnd);
    DWORD style = StyleOf(hwnd);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            // A single-line field takes the text up to the first break: "a\nb" gives "a" there and
            // "a\r\nb" in a multi-line field.
            if (!bMulti)
                break;
            out += "\r\n";
            // A "\r\n" in the input was already written as one break, so its second half is
            // skipped; otherwise it would count as another break.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c == '\0')
            break;
        BYTE b = static_cast<BYTE>(c);
        // If both case styles are set, capitals win.
        if (style & ES_UPPERCASE)
            b = UpperCp1252(b);
        else if (style & ES_LOWERCASE)
            b = LowerCp1252(b);
        out += static_cast<char>(b);
    }
    return out;
}

/* Replaces the selection by s (already filtered), within the limit.
** bTyping: part of a run of typing (one undo step for the run). */
void Replace(HWND hwnd, const std::string& sIn, bool bTyping)
{
    Edit* e = Edits().get(hwnd);
    if (!e)
        return;
    int selMin = std::min(e->anchor, e->caret), selMax = std::max(e->anchor, e->caret);
    // The selection is about to go, so its length counts as free: with a limit of 10, a text of 8
    // and 3 selected there is room for 5.
    int room = e->limit - (static_cast<int>(e->text.size()) - (selMax - selMin));
    std::string s = sIn;
    bool bCut = false;
    if (static_cast<int>(s.size()) > room) {
        // The room can be negative when the text is already over the limit; then nothing is
        // inserted.
        s.resize(static_cast<size_t>(std::max(0, room)));
        // The cut may fall between "\r" and "\n"; half a break is not left in the text.
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        bCut = true;
    }
    // Nothing to insert and nothing to remove: the undo step and the modified flag stay as they
    // are, and the parent hears at most that the limit was reached.
    if (s.empty() && selMax == selMin) {
        if (bCut) {
            MessageBeep(0);
            NotifyParent(hwnd, EN_MAXTEXT);
        }
        return;
    }
    // Within a run of typing the step saved at its start is kept, so one undo takes back the whole
    // run.
    if (!(bTyping && e->bTypingRun))
        SaveUndo(*e);
    e->text.replace(static_cast<size_t>(selMin), static_cast<size_t>(selMax - selMin), s);
    e->anchor = e->caret = selMin + static_cast<int>(s.size());
    e->bModified = true;
    e->xWanted = -1;
    // The order matters: ShowCaretPos looks the caret up in the lines, which still describe the
    // old text until Layout has run.
    Layout(hwnd, *e);
    ShowCaretPos(hwnd, *e);
    // Any change that is not typing ends the run here, so typing after a paste starts a new step.
    e->bTypingRun = bTyping;
    Repaint(hwnd);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
    if (bCut)
        NotifyParent(hwnd, EN_MAXTEXT);
}

/* ---- Clipboard ------------------------------------------------------------- */

void Copy(HWND hwnd)
{
    Edit* e = Edits().get(hwnd);
    if (!e || e->chPassword)
        return;
    int selMin = std::min(e->anchor, e->caret), selMax = std::max(e->anchor, e->caret);
    if (selMax <= selMin)
        return;
    QString s;
    s.reserve(selMax - selMin);
    for (int i = selMin; i < selMax; ++i) {
        char c = e->text[static_cast<size_t>(i)];
        // The "\r" is dropped only if its "\n" is selected too; a "\r" at the very end of the
        // selection is copied as it is.
        if (c == '\r' && i + 1 < selMax && e->text[static_cast<size_t>(i + 1)] == '\n')
            continue;       /* the clipboard keeps "\n" line breaks */
        s.append(QChar(Cp1252ToUnicode(static_cast<BYTE>(c))));
    }
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(s);
}

void Paste(HWND hwnd)
{
    Edit* e = Edits().get(hwnd);
    if (!e || IsReadOnly(hwnd) || !QGuiApplication::clipboard())
        return;
    QString q = QGuiApplication::clipboard()->text();
    /* Convert no more than can go in: a line breaks becomes two bytes, so
    ** twice the room (plus one) is always enough. */
    int room = e->limit + 1;
    std::string s;
    s.reserve(static_cast<size_t>(std::min<qsizetype>(q.size(), 2 * room)));
    for (qsizetype i = 0; i < q.size() && static_cast<int>(s.size()) <= 2 * room; ++i) {
        char32_t cp = q.at(i).unicode();
        // A character beyond the basic plane is two units in a QString. Joining them yields one
        // "?" instead of two.
        if (q.at(i).isHighSurrogate() && i + 1 < q.size()) {
            cp = QChar::surrogateToUcs4(q.at(i), q.at(i + 1));
            ++i;
        }
        if (cp == '\n' || cp == '\r' || cp == '\t') {
            s += static_cast<char>(cp);
            continue;
        }
        // A negative result means Windows-1252 has no such character.
        int b = UnicodeToCp1252(cp);
        if (b < 0)
            b = '?';
        // Other control characters are dropped; tab and the line breaks were let through above.
        if (b < 32)
            continue;
        s += static_cast<char>(b);
    }
    // Filter makes the breaks uniform and applies the case styles before Replace counts the bytes
    // against the limit.
    Replace(hwnd, Filter(hwnd, s), false);
}

void Undo(HWND hwnd)
{
    Edit* e = Edits().get(hwnd);
    if (!e || !e->bCanUndo)
        return;
    // Swapping instead of copying leaves the undone state in the undo fields, and bCanUndo stays
    // set, so the next call redoes the change.
    std::swap(e->text, e->undoText);
    std::swap(e->anchor, e->undoAnchor);
    std::swap(e->caret, e->undoCaret);
    e->bTypingRun = false;
    e->bModified = true;
    // The swapped text needs new lines before SetSel, which scrolls to the caret by them.
    Layout(hwnd, *e);
    SetSel(hwnd, *e, e->anchor, e->caret);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

void Clear(HWND hwnd)
{
    Edit* e = Edits().get(hwnd);
    // The check is made here because Replace itself does not look at ES_READONLY.
    if (!e || IsReadOnly(hwnd) || e->anchor == e->caret)
        return;
    Replace(hwnd, std::string(), false);
}

/* ---- Moving ----------------------------------------------------------------- */

bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Skips the blanks to the left, then the word before them: in "ab  cd" position 6 goes to 4 and
// position 4 to 0. Punctuation counts as part of a word.
int WordLeft(const std::string& t, int pos)
{
    while (pos > 0 && !IsWordChar(t[static_cast<size_t>(pos - 1)]))
        --pos;
    while (pos > 0 && IsWordChar(t[static_cast<size_t>(pos - 1)]))
        --pos;
    return pos;
}

// Skips the rest of the word and then the blanks, so it stops at the start of the next word: in
// "ab  cd" position 0 goes to 4.
int WordRight(const std::string& t, int pos)
{
    int n = static_cast<int>(t.size());
    while (pos < n && IsWordChar(t[static_cast<size_t>(pos)]))
        ++pos;
    while (pos < n && !IsWordChar(t[static_cast<size_t>(pos)]))
        ++pos;
    return pos;
}

/* One character left or right, a "\r\n" counting as one. */
int CharLeft(const std::string& t, int pos)
{
    if (pos <= 0)
        return 0;
    if (pos >= 2 && t[static_cast<size_t>(pos - 1)] == '\n' && t[static_cast<size_t>(pos - 2)] == '\r')
        return pos - 2;
    return pos - 1;
}

// In "a\r\nb" this goes from 1 to 3 and CharLeft from 3 back to 1, so the caret does not stop
// inside a break.
int CharRight(const std::string& t, int pos)
{
    int n = static_cast<int>(t.size());
    if (pos >= n)
        return n;
    if (t[static_cast<size_t>(pos)] == '\r' && pos + 1 < n && t[static_cast<size_t>(pos + 1)] == '\n')
        return pos + 2;
    return pos + 1;
}

void MoveCaret(HWND hwnd, int pos, bool bExtend)
{
    Edit* e = Edits().get(hwnd);
    if (!e)
        return;
    // Extending keeps the anchor and moves the caret alone; otherwise both go to pos and the
    // selection is dropped.
    SetSel(hwnd, *e, bExtend ? e->anchor : pos, pos);
}

void KeyDown(HWND hwnd, WPARAM vk)
{
    Edit* e = Edits().get(hwnd);
    if (!e)
        return;
    bool bShift = ShiftDown(), bCtrl = CtrlDown();
    const std::string& t = e->text;
    int selMin = std::min(e->anchor, e->caret), selMax = std::max(e->anchor, e->caret);
    int nLine = LineOf(*e, e->caret);
    const Line& l = e->lines[static_cast<size_t>(nLine)];
    bool bKeepColumn = false;
    switch (vk) {
    case VK_LEFT:
        // A plain arrow with a selection collapses it to the edge on that side without a further
        // step. With Shift or Ctrl the caret itself moves.
        if (!bShift && selMax > selMin && !bCtrl)
            MoveCaret(hwnd, selMin, false);
        else
            MoveCaret(hwnd, bCtrl ? WordLeft(t, e->caret) : CharLeft(t, e->caret), bShift);
        break;
    case VK_RIGHT:
        if (!bShift && selMax > selMin && !bCtrl)
            MoveCaret(hwnd, selMax, false);
        else
            MoveCaret(hwnd, bCtrl ? WordRight(t, e->caret) : CharRight(t, e->caret), bShift);
        break;
    case VK_HOME:
        MoveCaret(hwnd, bCtrl ? 0 : l.start, bShift);
        break;
    case VK_END:
        MoveCaret(hwnd, bCtrl ? static_cast<int>(t.size()) : l.start + l.len, bShift);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!IsMulti(hwnd))
            break;
        std::string shown = Shown(*e);
        // The column is taken at the first vertical step and then kept, so passing a short line
        // does not pull the caret to the left for good.
        if (e->xWanted < 0)
            e->xWanted = XOf(*e, shown, e->caret);
        int xWanted = e->xWanted;
        // A page is one line less than the view, which leaves a line of overlap for orientation.
        int nStep = (vk == VK_UP || vk == VK_DOWN) ? 1 : std::max(1, VisibleLines(hwnd, *e) - 1);
        int nTarget = nLine + ((vk == VK_UP || vk == VK_PRIOR) ? -nStep : nStep);
        nTarget = std::clamp(nTarget, 0, static_cast<int>(e->lines.size()) - 1);
        MoveCaret(hwnd, PosAtX(*e, shown, nTarget, xWanted), bShift);
        // Moving the caret may scroll and so send notifications to the parent; the state is looked
        // up again in case the window is gone.
        if ((e = Edits().get(hwnd)) != nullptr)
            e->xWanted = xWanted;
        bKeepColumn = true;
        break;
    }
    case VK_DELETE:
        if (IsReadOnly(hwnd))
            break;
        if (bShift) {
            Copy(hwnd);
            Clear(hwnd);
        } else if (selMax > selMin) {
            Clear(hwnd);
        } else if (e->caret < static_cast<int>(t.size())) {
            // Selects the next character and lets Clear remove it, so a "\r\n" goes in one press.
            e->anchor = CharRight(t, e->caret);
            Clear(hwnd);
        }
        break;
    case VK_INSERT:
        if (bCtrl)
            Copy(hwnd);
        else if (bShift)
            Paste(hwnd);
        break;
    default:
        // Keys not handled here, Shift and Ctrl among them, return early and leave the kept column
        // alone.
        return;
    }
    if (!bKeepColumn)
        if (Edit* e2 = Edits().get(hwnd))
            e2->xWanted = -1;
}

// The Ctrl combinations arrive as control codes, A being 1 and Z being 26. Editing codes test for
// read-only here, since Replace does not.
void Char(HWND hwnd, WPARAM ch)
{
    Edit* e = Edits().get(hwnd);
    if (!e)
        return;
    switch (ch) {
    case 1:     /* Ctrl+A */
        SetSel(hwnd, *e, 0, static_cast<int>(e->text.size()));
        return;
    case 3:     /* Ctrl+C */
        Copy(hwnd);
        return;
    case 22:    /* Ctrl+V */
        Paste(hwnd);
        return;
    case 24:    /* Ctrl+X */
        if (!IsReadOnly(hwnd)) {
            Copy(hwnd);
            Clear(hwnd);
        }
        return;
    case 26:    /* Ctrl+Z */
        if (!IsReadOnly(hwnd))
            Undo(hwnd);
        return;
    case 8:     /* Backspace */
        if (IsReadOnly(hwnd))
            return;
        if (e->anchor == e->caret) {
            if (e->caret == 0)
                return;
            // Selects the character before the caret, a "\r\n" as a whole, for Replace to remove.
            // With a selection present, that is removed instead.
            e->anchor = CharLeft(e->text, e->caret);
        }
        Replace(hwnd, std::string(), false);
        return;
    case 13:
        // A line break typed with Enter belongs to the run of typing, so undo takes it back
        // together with the text around it.
        if (IsMulti(hwnd) && !IsReadOnly(hwnd))
            Replace(hwnd, "\r\n", true);
        return;
    case 9:
        if (IsMulti(hwnd) && !IsReadOnly(hwnd))
            Replace(hwnd, "\t", true);
        return;
    default:
        break;
    }
    // Drops the remaining control codes and 127, which Ctrl+Backspace produces.
    if (ch < 32 || ch == 127 || ch > 255 || IsReadOnly(hwnd))
        return;
    // A typed character goes through Filter too, for ES_UPPERCASE and ES_LOWERCASE.
    Replace(hwnd, Filter(hwnd, std::string(1, static_cast<char>(ch))), true);
}

/* The position under a client point. */
int PosAt(HWND hwnd, Edit& e, LPARAM lParam)
{
    // The cast to SHORT keeps the sign: with the mouse captured, points left of or above the field
    // have negative coordinates.
    POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    RECT rc = TextRect(hwnd);
    const FontInfo& fi = FontInfoOf(e.hfont);
    int nLine = 0;
    if (IsMulti(hwnd)) {
        int dy = pt.y - rc.top;
        nLine = e.topLine + (dy < 0 ? -1 : dy / std::max(1, fi.cyChar));
        nLine = std::clamp(nLine, 0, static_cast<int>(e.lines.size()) - 1);
    }
    std::string shown = Shown(e);
    // Reverses the x that Paint uses: the scroll offset is added back and the alignment taken off.
    return PosAtX(e, shown, nLine, pt.x - rc.left + e.xScroll - AlignOffset(hwnd, e, shown));
}

void SetText(HWND hwnd, const char* psz)
{
    Edit* e = Edits().get(hwnd);
    if (!e)
        return;
    // A null pointer counts as an empty text.
    std::string s = Filter(hwnd, psz ? psz : "");
    if (static_cast<int>(s.size()) > e->limit) {
        s.resize(static_cast<size_t>(e->limit));
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
    }
    // A text set by the program starts afresh: the caret goes to the start, the view to the top,
    // and the undo step, typing run and modified flag are cleared.
    e->text = s;
    e->anchor = e->caret = 0;
    e->xScroll = 0;
    e->topLine = 0;
    e->bCanUndo = false;
    e->bTypingRun = false;
    e->bModified = false;
    Layout(hwnd, *e);
    UpdateScrollBars(hwnd, *e);
    Repaint(hwnd);
    if (!IsMulti(hwnd)) {
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
    }
}

LRESULT DlgCode(HWND hwnd, LPARAM lParam)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    // Enter is claimed just for a multi-line field with ES_WANTRETURN; in others the dialog may
    // use it for its default button.
    if (pMsg && IsMulti(hwnd) && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
        (StyleOf(hwnd) & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    // Inside a combo box the combo is asked as well, but only its DLGC_WANTMESSAGE bit is taken
    // over.
    if (IsComboEdit(hwnd))
        code |= SendMessage(GetParent(hwnd), WM_GETDLGCODE, 0, lParam) & DLGC_WANTMESSAGE;
    return code;
}

// Works in two stages: the first switch takes the window messages, the second the EM_ messages
// that need the field's state. What neither returns from ends in ControlDefault.
LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        // The state is made at the first message that concerns it, so that WM_CREATE and what
        // follows find it.
        Edit* e = Edits().create(hwnd);
        if (StyleOf(hwnd) & ES_PASSWORD)
            e->chPassword = '*';
        e->bVScroll = (StyleOf(hwnd) & WS_VSCROLL) != 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        Edit* e = Edits().get(hwnd);
        if (!e)
            return -1;
        // Laid out even without an initial text, so that lines is not empty when the first size or
        // paint message comes.
        Layout(hwnd, *e);
        if (cs->lpszName && *cs->lpszName) {
            std::string s = Filter(hwnd, cs->lpszName);
            if (static_cast<int>(s.size()) > e->limit)
                s.resize(static_cast<size_t>(e->limit));
            // The initial text is stored directly, so creating a field sends no EN_UPDATE or
            // EN_CHANGE.
            e->text = s;
            Layout(hwnd, *e);
        }
        return 0;
    }
    case WM_NCDESTROY:
        Edits().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        if (Edit* e = Edits().get(hwnd)) {
            // Wrapping depends on the width, so the lines are made anew before the caret is
            // brought into view.
            Layout(hwnd, *e);
            ShowCaretPos(hwnd, *e);
        }
        Repaint(hwnd);
        return 0;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as done: Paint fills the whole area, and erasing first would
        // flicker.
        return 1;
    case WM_GETDLGCODE:
        return DlgCode(hwnd, lParam);
    case WM_SETTEXT:
        SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        Edit* e = Edits().get(hwnd);
        char* buf = reinterpret_cast<char*>(lParam);
        if (!e || !buf || wParam == 0)
            return 0;
        // wParam counts the closing zero: with 5 and a text of 10 characters, 4 are copied and 4
        // is returned.
        size_t n = std::min(e->text.size(), static_cast<size_t>(wParam) - 1);
        e->text.copy(buf, n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        Edit* e = Edits().get(hwnd);
        return e ? static_cast<LRESULT>(e->text.size()) : 0;
    }
    case WM_SETFONT:
        if (Edit* e = Edits().get(hwnd)) {
            e->hfont = static_cast<HFONT>(wParam);
            // Another font means other widths and so other line breaks.
            Layout(hwnd, *e);
        }
        if (LOWORD(lParam))
            Repaint(hwnd);
        return 0;
    case WM_SETFOCUS:
        if (Edit* e = Edits().get(hwnd))
            e->bFocus = true;
        Repaint(hwnd);
        DialogControlFocused(hwnd);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (Edit* e = Edits().get(hwnd)) {
            e->bFocus = false;
            // Coming back to the field later starts a new undo step.
            e->bTypingRun = false;
            // The capture is given up only if this window still holds it, so another window's
            // capture is not broken.
            if (e->bMouseDown && GetCapture() == hwnd)
                ReleaseCapture();
            e->bMouseDown = false;
        }
        Repaint(hwnd);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        // Taking the focus notifies the parent, which may do anything to this window, so the state
        // is fetched after it.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        Edit* e = Edits().get(hwnd);
        if (!e)
            return 0;
        int pos = PosAt(hwnd, *e, lParam);
        SetSel(hwnd, *e, (wParam & MK_SHIFT) ? e->anchor : pos, pos);
        e->bMouseDown = true;
        // The capture lets a drag that leaves the field go on extending the selection.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        Edit* e = Edits().get(hwnd);
        if (e && e->bMouseDown)
            SetSel(hwnd, *e, e->anchor, PosAt(hwnd, *e, lParam));
        return 0;
    }
    case WM_LBUTTONUP: {
        Edit* e = Edits().get(hwnd);
        if (e && e->bMouseDown) {
            e->bMouseDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        Edit* e = Edits().get(hwnd);
        if (!e)
            return 0;
        int pos = PosAt(hwnd, *e, lParam);
        int a = pos, b = pos;
        // Grows from the clicked position in both directions while there are word characters.
        // Between two blanks both ends stay put and the selection is empty.
        while (a > 0 && IsWordChar(e->text[static_cast<size_t>(a - 1)]))
            --a;
        while (b < static_cast<int>(e->text.size()) && IsWordChar(e->text[static_cast<size_t>(b)]))
            ++b;
        SetSel(hwnd, *e, a, b);
        return 0;
    }
    case WM_KEYDOWN:
        if (IsComboEdit(hwnd) &&
            (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_PRIOR || wParam == VK_NEXT ||
             wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            // In a combo box these keys steer the list, so the combo gets them and the edit does
            // not act on them.
            return SendMessage(GetParent(hwnd), msg, wParam, lParam);
        }
        KeyDown(hwnd, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt makes Backspace a system key, so it comes here and not as a WM_CHAR of 8.
        if (wParam == VK_BACK) {
            if (!IsReadOnly(hwnd))
                Undo(hwnd);
            return 0;
        }
        if (IsComboEdit(hwnd) && (wParam == VK_DOWN || wParam == VK_UP))
            return SendMessage(GetParent(hwnd), msg, wParam, lParam);
        break;
    case WM_CHAR:
        Char(hwnd, wParam);
        return 0;
    case WM_VSCROLL: {
        Edit* e = Edits().get(hwnd);
        if (!e || !IsMulti(hwnd))
            return 0;
        int nVisible = VisibleLines(hwnd, *e);
        int nMax = std::max(0, static_cast<int>(e->lines.size()) - nVisible);
        int top = e->topLine;
        switch (wParam) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= nVisible; break;
        case SB_PAGEDOWN: top += nVisible; break;
        case SB_THUMBTRACK:
        // The thumb position is the low word of lParam, read as signed; the clamp below brings it
        // into range.
        case SB_THUMBPOSITION: top = static_cast<SHORT>(LOWORD(lParam)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = nMax; break;
        default: return 0;
        }
        top = std::clamp(top, 0, nMax);
        // No repaint and no notification when the view is already at the end it is pushed to.
        if (top != e->topLine) {
            e->topLine = top;
            UpdateScrollBars(hwnd, *e);
            Repaint(hwnd);
            NotifyParent(hwnd, EN_VSCROLL);
        }
        return 0;
    }
    case WM_CUT:
        if (!IsReadOnly(hwnd)) {
            Copy(hwnd);
            Clear(hwnd);
        }
        return 0;
    case WM_COPY:
        Copy(hwnd);
        return 0;
    case WM_PASTE:
        Paste(hwnd);
        return 0;
    case WM_CLEAR:
        Clear(hwnd);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(hwnd);
        return TRUE;
    default:
        break;
    }

    Edit* e = Edits().get(hwnd);
    if (e) {
        int selMin = std::min(e->anchor, e->caret), selMax = std::max(e->anchor, e->caret);
        switch (msg) {
        case EM_GETSEL:
            // Both ends are packed into 16 bits each, the smaller one in the low word.
            return MAKELONG(static_cast<WORD>(selMin), static_cast<WORD>(selMax));
        case EM_SETSEL: {
            WORD a = LOWORD(lParam), b = HIWORD(lParam);
            int n = static_cast<int>(e->text.size());
            // A start of 0xFFFF drops the selection and leaves the caret where it is.
            if (a == 0xFFFF) {
                SetSel(hwnd, *e, e->caret, e->caret, wParam == 0);
                return 0;
            }
            int ia = a > n ? n : a;
            // An end past the text means its end, so 0 and 0xFFFF select everything in a text
            // shorter than that. A wParam other than 0 keeps the view from scrolling.
            int ib = b > n ? n : b;
            SetSel(hwnd, *e, ia, ib, wParam == 0);
            return 0;
        }
        case EM_GETRECT: {
            RECT* prc = reinterpret_cast<RECT*>(lParam);
            if (prc)
                *prc = TextRect(hwnd);
            return 0;
        }
        case EM_GETMODIFY:
            return e->bModified ? TRUE : FALSE;
        case EM_SETMODIFY:
            e->bModified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(e->lines.size());
        case EM_LINEINDEX: {
            // 0xFFFF asks for the line with the caret. A number past the last line gives -1.
            int nLine = wParam == 0xFFFF ? LineOf(*e, e->caret) : static_cast<int>(wParam);
            if (nLine >= static_cast<int>(e->lines.size()))
                return -1;
            return e->lines[static_cast<size_t>(nLine)].start;
        }
        case EM_LINELENGTH: {
            if (wParam == 0xFFFF) {
                if (selMax == selMin)
                    return e->lines[static_cast<size_t>(LineOf(*e, selMin))].len;
                const Line& l1 = e->lines[static_cast<size_t>(LineOf(*e, selMin))];
                const Line& l2 = e->lines[static_cast<size_t>(LineOf(*e, selMax))];
                return (selMin - l1.start) + (l2.start + l2.len - selMax);
            }
            return e->lines[static_cast<size_t>(LineOf(*e, static_cast<int>(wParam)))].len;
        }
        case EM_LINEFROMCHAR:
            return LineOf(*e, wParam == 0xFFFF ? selMin : static_cast<int>(wParam));
        case EM_GETLINE: {
            char* buf = reinterpret_cast<char*>(lParam);
            if (!buf || wParam >= e->lines.size())
                return 0;
            // The caller puts the buffer's size in its first two bytes, low byte first. It must be
            // read before the copy overwrites it.
            WORD cb = static_cast<WORD>(static_cast<BYTE>(buf[0]) | (static_cast<BYTE>(buf[1]) << 8));
            const Line& l = e->lines[wParam];
            int n = std::min<int>(l.len, cb);
            // No closing zero is written; the caller has to go by the returned length.
            e->text.copy(buf, static_cast<size_t>(n), static_cast<size_t>(l.start));
            return n;
        }
        case EM_REPLACESEL:
            // Works on a read-only field too, since neither Filter nor Replace tests the style.
            Replace(hwnd, Filter(hwnd, lParam ? reinterpret_cast<LPCSTR>(lParam) : ""), false);
            return 0;
        case EM_LIMITTEXT:
            // Zero asks for the largest limit offered here, 65535.
            e->limit = wParam == 0 ? 65535 : static_cast<int>(wParam);
            if (static_cast<int>(e->text.size()) > e->limit) {
                e->text.resize(static_cast<size_t>(e->limit));
                Layout(hwnd, *e);
                // The shortened text may end before the caret; SetSel clamps both ends to it.
                SetSel(hwnd, *e, e->anchor, e->caret);
            }
            return 0;
        case EM_GETLIMITTEXT:
            return e->limit;
        case EM_CANUNDO:
            return e->bCanUndo ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            e->bCanUndo = false;
            e->bTypingRun = false;
            e->undoText.clear();
            return 0;
        case EM_SETPASSWORDCHAR:
            e->chPassword = static_cast<BYTE>(wParam);
            Repaint(hwnd);
            return 0;
        case EM_GETPASSWORDCHAR:
            return e->chPassword;
        case EM_SETREADONLY: {
            DWORD style = StyleOf(hwnd);
            style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
            // The style bit is the sole record of the read-only state, and IsReadOnly reads it at
            // each use.
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
            Repaint(hwnd);
            return TRUE;
        }
        case EM_GETFIRSTVISIBLELINE:
            // For a single-line field the answer is the first character in view, not a line.
            return IsMulti(hwnd) ? e->topLine : PosAtX(*e, Shown(*e), 0, e->xScroll);
        case EM_LINESCROLL: {
            if (!IsMulti(hwnd))
                return TRUE;
            int nMax = std::max(0, static_cast<int>(e->lines.size()) - VisibleLines(hwnd, *e));
            // The high word is a signed number of lines; a negative one scrolls up. The low word,
            // for columns, is not used.
            e->topLine = std::clamp(e->topLine + static_cast<SHORT>(HIWORD(lParam)), 0, nMax);
            UpdateScrollBars(hwnd, *e);
            Repaint(hwnd);
            return TRUE;
        }
        case EM_SCROLL: {
            int before = e->topLine;
            SendMessage(hwnd, WM_VSCROLL, wParam, 0);
            // Scrolling notifies the parent, so the state is looked up again before the lines
            // actually moved are worked out; at either end that can be 0.
            Edit* e2 = Edits().get(hwnd);
            return e2 ? MAKELONG(static_cast<WORD>(e2->topLine - before), TRUE) : 0;
        }
        default:
            break;
        }
    }
    return ControlDefault(hwnd, msg, wParam, lParam, Edits());
}

} // namespace

void RegisterEditClass()
{
    // CS_DBLCLKS is required: without it the system sends no WM_LBUTTONDBLCLK and selecting a word
    // by double-click would stop working.
    RegisterControlClass({kEditClass, CS_DBLCLKS, EditWndProc, IDC_IBEAM});
}

} // namespace cx::controls
