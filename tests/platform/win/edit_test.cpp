/*
** The edit control: typing and its limit, the edit keys, undo, the
** clipboard in Windows-1252, password fields and a very large paste.
*/
#include <chrono>

#include <QClipboard>
#include <QGuiApplication>

#include "tests/support/controls_test.h"
#include "platform/core/keys.h"

using namespace cx::platform;

namespace {

// Drives an edit control through messages and simulated keys and clicks, then compares its text,
// selection, notifications and the Qt clipboard with what is expected. Most tests start with Make,
// which builds a window with the control in it, focuses the control and empties the notification
// log. Type and Key are aimed at the top window, so the control has to hold the focus to get the
// input. Tests call Drain after simulated input and before they read the result, while the effect
// of a direct SendMessage is read at once.
class EditTest : public ControlsTest {
protected:
    HWND top = 0, edit = 0;
    // A limit of 0 sends no EM_LIMITTEXT, so the control keeps the limit it was created with.
    void Make(DWORD style = ES_AUTOHSCROLL, int limit = 0)
    {
        top = Top();
        edit = Control(kEditClass, "", style | WS_BORDER, 10, 10, 200, 24, top, 101);
        if (limit)
            SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
        SetFocus(edit);
        // Comes last so that notifications from creation and from SetFocus are not counted; the
        // focus test expects exactly one EN_SETFOCUS of its own.
        g_log.clear();
    }
};

TEST_F(EditTest, TypingIsCutAtTheLimitAndReportsIt)
{
    Make(ES_AUTOHSCROLL, 5);
    Type(top, "abcdefg");
    Drain();
    EXPECT_EQ(Text(edit), "abcde");
    // Of the seven characters a to e are accepted, one EN_CHANGE apiece, and f and g are refused,
    // one EN_MAXTEXT apiece.
    EXPECT_EQ(Notifications(EN_CHANGE), 5);
    EXPECT_EQ(Notifications(EN_MAXTEXT), 2);
    /* A text set from outside is cut at the limit too. */
    SetWindowText(edit, "0123456789");
    EXPECT_EQ(Text(edit), "01234");
}

TEST_F(EditTest, EditKeysCutCopyPasteAndUndo)
{
    Make();
    SetWindowText(edit, "hello world");
    // The low word is the start and the high word the end, which is exclusive: 6 to 11 selects
    // "world".
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(6, 11));
    Key(top, VK_INSERT, "", RAW_CONTROL);                     /* Ctrl+Ins copies */
    Drain();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "world");
    // Copying left both text and selection alone, so the cut takes the same five characters.
    Key(top, VK_DELETE, "", RAW_SHIFT);                       /* Shift+Del cuts */
    Drain();
    EXPECT_EQ(Text(edit), "hello ");
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    // Moves the caret to 0, otherwise the paste would go back to the end of "hello ".
    Key(top, VK_HOME);
    Key(top, VK_INSERT, "", RAW_SHIFT);                       /* Shift+Ins pastes */
    Drain();
    EXPECT_EQ(Text(edit), "worldhello ");
    Key(top, VK_BACK, "", RAW_ALT);                           /* Alt+Backspace undoes */
    Drain();
    EXPECT_EQ(Text(edit), "hello ");
    SendMessage(edit, EM_UNDO, 0, 0);                         /* and undoing again redoes */
    EXPECT_EQ(Text(edit), "worldhello ");
}

TEST_F(EditTest, TypingRunIsOneUndoStep)
{
    Make();
    Type(top, "abc");
    // Moving the caret ends the typing run "abc"; the "X" starts a new one, so the undo below
    // takes back "X" and leaves "abc".
    Key(top, VK_LEFT);
    Type(top, "X");
    Drain();
    EXPECT_EQ(Text(edit), "abXc");
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "abc");
}

TEST_F(EditTest, ClipboardSpeaksWindows1252)
{
    Make();
    /* The euro sign is 0x80 in Windows-1252; a character it lacks becomes "?". */
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xE2\x82\xAC 5 \xE2\x86\x92 caf\xC3\xA9"));
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "\x80 5 ? caf\xE9");
    // The end lies far beyond the text, which selects all of it.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(edit, WM_COPY, 0, 0);
    // The arrow was lost when it was pasted, so copying gives back "?" and not the arrow, while
    // the euro sign and the accent survive both ways.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\xE2\x82\xAC 5 ? caf\xC3\xA9"));
    /* Typing a character of the upper half arrives whole. */
    SetWindowText(edit, "");
    Type(top, "\xFC");
    Drain();
    EXPECT_EQ(Text(edit), "\xFC");
}

TEST_F(EditTest, SingleLinePasteStopsAtTheLineBreak)
{
    Make();
    QGuiApplication::clipboard()->setText("first\nsecond");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "first");
}

TEST_F(EditTest, MultiLineKeepsLinesAsCrLf)
{
    top = Top();
    // Built without Make, because this test needs a taller control; focus is therefore set by hand
    // further down, before the first key.
    edit = Control(kEditClass, "", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER, 10, 10, 200, 80, top, 101);
    QGuiApplication::clipboard()->setText("one\ntwo\nthree");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 10);
    // EM_GETLINE reads the buffer's capacity from its first 16-bit word, here 16 with the low byte
    // first. It adds no terminating null, hence the comparison by length.
    char buf[16] = {16, 0};
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(std::string(buf, 3), "two");
    /* Backspace after a line break takes the whole "\r\n". */
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(5, 5));
    SetFocus(edit);
    Key(top, VK_BACK, "\b");
    Drain();
    EXPECT_EQ(Text(edit), "onetwo\r\nthree");
    /* Lines that do not fit bring the scroll bar, fewer take it away. */
    auto hasBar = [&] { return (GetWindowLong(edit, GWL_STYLE) & WS_VSCROLL) != 0; };
    SetWindowText(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    EXPECT_TRUE(hasBar());
    SetWindowText(edit, "short");
    EXPECT_FALSE(hasBar());
    // Hiding the bar cleared the very style bit that had asked for it, so the control has to
    // remember the request elsewhere to bring the bar back.
    SetWindowText(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    EXPECT_TRUE(hasBar());
}

TEST_F(EditTest, PasswordFieldNeverCopiesItsText)
{
    Make(ES_PASSWORD | ES_AUTOHSCROLL);
    // A known text to start from, so that a copy or a cut that gets through shows up.
    QGuiApplication::clipboard()->setText("unchanged");
    Type(top, "secret");
    Drain();
    EXPECT_EQ(Text(edit), "secret");
    EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(edit, WM_COPY, 0, 0);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "unchanged");
}

TEST_F(EditTest, ReadOnlyIgnoresTypingAndPaste)
{
    Make(ES_READONLY | ES_AUTOHSCROLL);
    // Read-only stops the user's edits, not a text set by the program.
    SetWindowText(edit, "fixed");
    QGuiApplication::clipboard()->setText("x");
    Type(top, "abc");
    Drain();
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "fixed");
}

TEST_F(EditTest, PastingOneMegabyteIsCutQuickly)
{
    Make(ES_MULTILINE | ES_AUTOHSCROLL, 0);
    // Sent directly, since Make takes a limit of 0 to mean that no message is wanted.
    SendMessage(edit, EM_LIMITTEXT, 0, 0);    /* 0: the largest limit */
    QString big(1 << 20, QChar('x'));
    // Puts a line break at 79, 159 and so on, giving rows of 79 letters in 1,048,576 characters.
    for (int i = 79; i < big.size(); i += 80)
        big[i] = QChar('\n');
    QGuiApplication::clipboard()->setText(big);
    auto t0 = std::chrono::steady_clock::now();
    SendMessage(edit, WM_PASTE, 0, 0);
    Drain();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(GetWindowTextLength(edit), 65535);
    EXPECT_LT(seconds, 20.0);                 /* a guard against a hang, not a measurement */
    EXPECT_GE(Notifications(EN_MAXTEXT), 1);
}

TEST_F(EditTest, FocusNotificationsAndSelection)
{
    Make();
    HWND other = Control(kButtonClass, "B", BS_PUSHBUTTON, 10, 50, 60, 24, top, 102);
    SetFocus(other);
    SetFocus(edit);
    EXPECT_EQ(Notifications(EN_KILLFOCUS), 1);
    EXPECT_EQ(Notifications(EN_SETFOCUS), 1);
    SetWindowText(edit, "abcdef");
    // Start 4 is the fixed end and 1 the caret. EM_GETSEL reports the two in ascending order, so
    // it cannot tell which one is the caret; the Shift+Right below shows it.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 1));
    LRESULT sel = SendMessage(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 1);
    EXPECT_EQ(HIWORD(sel), 4);
    Key(top, VK_RIGHT, "", RAW_SHIFT);          /* the caret end (1) moves */
    Drain();
    sel = SendMessage(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 2);
    EXPECT_EQ(HIWORD(sel), 4);
}

TEST_F(EditTest, RightAlignedFieldClicksLandOnTheText)
{
    Make(ES_RIGHT);
    SetWindowText(edit, "12.50");
    /* A click at the far left of a right-aligned field lands before the text. */
    Click(edit, 4, 10);
    Drain();
    EXPECT_EQ(LOWORD(SendMessage(edit, EM_GETSEL, 0, 0)), 0);
    // Near the right edge of the 200 pixel wide field: the caret goes behind the last of the five
    // characters.
    Click(edit, 190, 10);
    Drain();
    EXPECT_EQ(LOWORD(SendMessage(edit, EM_GETSEL, 0, 0)), 5);
}

} // namespace
