/*
** The record dialogs' checks: every row of the failure table with the words
** shown and where the focus goes, the limits of the fields, and text pasted
** longer than a field.
*/
#include "tests/masters/records_fixture.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "tests/support/input.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>

using namespace rectest;

namespace {

class RecordChecksTest : public RecordTest {};

/* ---- the name ---- */

struct NameCase {
    SHORT kind;
    const char* name;          /* the name, or a professional's last name */
    const char* first;         /* a professional's first name */
    const char* existing;      /* a record of this name written first, or nullptr */
    const char* warning;       /* "" when the record is added */
};

// The rows run in order over one office and their records stay, so a row may depend on those
// before it. "3M Company" is added while no other client exists, which the count of client names
// further down relies on; a new accepted client row would have to allow for that. The kinds
// differ: a leading digit is fine for a client but not for a last name, and a leading hyphen is
// refused for a client but not for an activity.
const NameCase kNameCases[] = {
    {RECORD_CLIENT, "", "", nullptr, "Cannot add blank Client"},
    {RECORD_CLIENT, "   ", "", nullptr, "Cannot add blank Client"},
    {RECORD_CLIENT, "-Acme", "", nullptr, "Invalid character in Client"},
    {RECORD_CLIENT, "3M Company", "", nullptr, ""},
    {RECORD_CLIENT, "acme", "", "Acme", "Cannot add a duplicate Client"},
    {RECORD_PROFESSIONAL, "", "Jane", nullptr, "Cannot add blank Professional"},
    {RECORD_PROFESSIONAL, "3Smith", "", nullptr, "Invalid character in Professional"},
    {RECORD_PROFESSIONAL, "smith", "JANE", "Smith", "Cannot add a duplicate Professional"},
    {RECORD_PROFESSIONAL, "Smith", "John", nullptr, ""},   /* beside Smith, Jane of the case before */
    {RECORD_ACTIVITY, "", "", nullptr, "Cannot add blank Activity"},
    {RECORD_ACTIVITY, "-Prep", "", nullptr, ""},
    {RECORD_ACTIVITY, "RESEARCH", "", "Research", "Cannot add a duplicate Activity"},
    /* An export file cannot carry a double quote in a name. */
    {RECORD_CLIENT, "The \"Best\" Co", "", nullptr, "Invalid character in Client"},
    {RECORD_PROFESSIONAL, "Jones", "\"Al\"", nullptr, "Invalid character in Professional"},
    {RECORD_ACTIVITY, "Prep \"A\"", "", nullptr, "Invalid character in Activity"},
};

// Any kind other than client or professional is taken for an activity; Exists chooses in the same
// way.
int NameField(SHORT kind)
{
    return kind == RECORD_CLIENT ? IDC_GEN_CLIENTNAME : kind == RECORD_PROFESSIONAL ? IDC_GEN_LASTNAME : IDC_GEN_ACTNAME;
}

// Looks the record up in the store, not in the window. The first name is part of the key for a
// professional and is ignored for the other two kinds.
bool Exists(SHORT kind, const char* name, const char* first)
{
    return kind == RECORD_CLIENT         ? ReadClient(name)
           : kind == RECORD_PROFESSIONAL ? ReadProfessional(name, first)
                                         : ReadActivity(name);
}

// Each row writes its existing record if it has one, opens an empty dialog, types the names and a
// note and presses Enter. Then either one warning and an open dialog are expected, or no warning,
// a closed window and a stored record.
TEST_F(RecordChecksTest, TheNameIsCheckedBeforeAnythingIsWritten)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " name \"" + c.name + "\"");
        if (c.existing) {
            HLOCAL h = c.kind == RECORD_CLIENT         ? ClientBlock(c.existing)
                       : c.kind == RECORD_PROFESSIONAL ? ProfessionalBlock(c.existing, "Jane")
                                                       : ActivityBlock(c.existing);
            ASSERT_EQ(WriteAndFree(h), DBV_OK);
        }
        Open(c.kind, RECORD_NEW);
        // An empty name leaves the field untouched, which is the blank case of a user who never
        // filled it in.
        if (c.name[0])
            TypeInto(NameField(c.kind), c.name);
        if (c.kind == RECORD_PROFESSIONAL && c.first[0])
            TypeInto(IDC_GEN_FIRSTNAME, c.first);
        // The note takes the focus off the name. Only because of that does the later focus check
        // prove that the dialog moved it back, and the note is also what must survive the refusal.
        TypeInto(IDC_GEN_NOTES, "a note");
        Key(VK_RETURN);
        std::vector<ShownBox> boxes = TakeBoxes();
        if (c.warning[0]) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.warning);
            // The exclamation icon is 0x30 in Win32 and shares one bit each with the error icon
            // 0x10 and the question icon 0x20. Comparing the masked flags with the whole constant
            // tells them apart.
            EXPECT_EQ(boxes[0].flags & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
            EXPECT_TRUE(WindowOpen()) << "the dialog stays open";
            EXPECT_EQ(FocusId(), NameField(c.kind)) << "the focus goes back to the name";
            EXPECT_EQ(ItemText(Dlg(), IDC_GEN_NOTES), "a note") << "nothing typed is lost";
            CloseNow();
        } else {
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
            EXPECT_FALSE(WindowOpen());
            EXPECT_TRUE(Exists(c.kind, c.name, c.first));
        }
        // A refused duplicate must not have replaced or removed the record it collided with, whose
        // spelling differs only in case.
        if (c.existing) {
            /* The record that was there is as it was. */
            EXPECT_TRUE(Exists(c.kind, c.existing, c.kind == RECORD_PROFESSIONAL ? "Jane" : ""));
        }
        if (c.kind == RECORD_CLIENT && !c.warning[0]) {
            EXPECT_EQ(ClientNames().size(), static_cast<size_t>(c.existing ? 2 : 1));
        }
        // Drops whatever closing the dialog may have shown, so that the next row counts only its
        // own boxes.
        TakeBoxes();
    }
    /* Blank and invalid names were never written. */
    EXPECT_FALSE(ReadClient("-Acme"));
    EXPECT_FALSE(ReadProfessional("3Smith", ""));
}

/* ---- the pages ---- */

struct PageCase {
    SHORT kind;
    int button;                /* the record dialog's button that opens the page */
    int field;
    const char* typed;
    const char* warning;       /* "" when OK takes it */
};

// The limits are inclusive: 9999.99 passes and 10000 does not. They hold for the amount without
// its sign, since -10000 gets the same maximum warning. The percentages are tested at their lower
// end, where anything below zero is refused.
const PageCase kPageCases[] = {
    {RECORD_CLIENT, IDC_GEN_OPTIONS, IDC_GEN_RATE, "9999.99", ""},
    {RECORD_CLIENT, IDC_GEN_OPTIONS, IDC_GEN_RATE, "10000", "Maximum value is 9999.99"},
    {RECORD_PROFESSIONAL, IDC_GEN_OPTIONS, IDC_GEN_RATE, "-10000", "Maximum value is 9999.99"},
    {RECORD_CLIENT, IDC_GEN_OPTIONS, IDC_GEN_FIXED, "999999.99", ""},
    {RECORD_PROFESSIONAL, IDC_GEN_OPTIONS, IDC_GEN_FIXED, "1000000", "Maximum value is 999999.99"},
    {RECORD_ACTIVITY, IDC_GEN_OPTIONS, IDC_GEN_FIXED, "1000000", "Maximum value is 999999.99"},
    {RECORD_ACTIVITY, IDC_GEN_OPTIONS, IDC_GEN_EXPENSE, "999999.99", ""},
    {RECORD_ACTIVITY, IDC_GEN_OPTIONS, IDC_GEN_EXPENSE, "1000000", "Maximum value is 999999.99"},
    {RECORD_CLIENT, IDC_GEN_INFO, IDC_GEN_SALESTAX, "-1", "Percentage cannot be negative."},
    {RECORD_CLIENT, IDC_GEN_INFO, IDC_GEN_SALESTAX, "7.25", ""},
    {RECORD_CLIENT, IDC_GEN_PAYMENT, IDC_GEN_DISCOUNT, "-0.5", "Percentage cannot be negative."},
    {RECORD_CLIENT, IDC_GEN_PAYMENT, IDC_GEN_DISCOUNT, "1.5", ""},
};

TEST_F(RecordChecksTest, APageRefusesAValueBeyondItsLimitAndKeepsTheFocusOnIt)
{
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(std::string("field ") + std::to_string(c.field) + " typed " + c.typed);
        Open(c.kind, RECORD_NEW);
        int nResult = -1;
        bool bFocusBack = false;
        // Join strings the steps together: fill the field, then press Enter on the page. The
        // script has to be armed before the click, because the page runs its own loop and the
        // click returns only once the page has closed.
        std::vector<Step> steps = Join({Fill(c.field, c.typed), {[&](HWND hPage) { PageKey(hPage, VK_RETURN); }}});
        // A refused value leaves the page open, so one more step is needed to look at the focus
        // and leave with Escape. An accepted value closes it at Enter, and an extra step would
        // never run and would show up in StepsLeft.
        if (c.warning[0]) {
            steps.push_back([&](HWND hPage) {
                /* The warning was shown and the page is still there, with
                ** the focus back on the field. */
                bFocusBack = GetFocus() == GetDlgItem(hPage, c.field);
                PageKey(hPage, VK_ESCAPE);
            });
        }
        Script(steps);
        ClickItem(Dlg(), c.button);
        EXPECT_EQ(StepsLeft(), 0u);
        std::vector<std::string> texts = TakeBoxTexts();
        if (c.warning[0]) {
            EXPECT_EQ(texts, std::vector<std::string>{c.warning});
            EXPECT_TRUE(bFocusBack);
            // The refused text lives only in the page; the record behind the dialog is marked as
            // modified only when the page ends with OK.
            EXPECT_EQ(Modified(), 0) << "a page ended with Cancel changes nothing";
        } else {
            EXPECT_EQ(texts, std::vector<std::string>{});
            EXPECT_EQ(Modified(), 1);
        }
        (void)nResult;
        CloseNow();
    }
}

TEST_F(RecordChecksTest, TheLargestValuesAreStoredExactly)
{
    Open(RECORD_ACTIVITY, RECORD_NEW);
    TypeInto(IDC_GEN_ACTNAME, "Expert witness");
    Script(Join({Fill(IDC_GEN_RATE, "9999.99"), Fill(IDC_GEN_FIXED, "999999.99"), Fill(IDC_GEN_EXPENSE, "-999999.99"),
                 Fill(IDC_GEN_MINIMUM, "99:59"), {[&](HWND hPage) { PageKey(hPage, VK_RETURN); }}}));
    ClickItem(Dlg(), IDC_GEN_OPTIONS);
    ClickItem(Dlg(), IDOK);   /* the focus is on the page's button */
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
    ACTIVITY a;
    ASSERT_TRUE(ReadActivity("Expert witness", &a));
    // The unary plus hands the macro a plain value rather than a reference to the record's field.
    EXPECT_EQ(+a.lRate, 999999);
    EXPECT_EQ(+a.lFixedAmount, 99999999);
    EXPECT_EQ(+a.lExpenseAmount, -99999990) << "nine characters: the last digit did not fit";
    EXPECT_EQ(+a.nMinimumBillable, 99 * 60 + 59);
}

/* ---- lengths ---- */

TEST_F(RecordChecksTest, TextLongerThanAFieldIsCutAtItsLimit)
{
    // The text has 42 characters. Its first 35 end in "Uvwxyzabcd Ef", and the 34 that the address
    // line takes end one letter earlier.
    const std::string forty = "Abcdefghij Klmnopqrst Uvwxyzabcd Efghijklm";
    Open(RECORD_CLIENT, RECORD_NEW);
    TypeInto(IDC_GEN_CLIENTNAME, forty.c_str());
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_CLIENTNAME), forty.substr(0, 35)) << "typed";

    /* Pasted: the notes take 80 characters, the rest is dropped. */
    std::string long_notes(120, 'n');
    // Pasting is tried apart from typing because the text arrives in one piece and not key by key,
    // so the limit has to cut it rather than refuse single keys.
    QGuiApplication::clipboard()->setText(QString::fromStdString(long_notes));
    HWND hwndNotes = GetDlgItem(Dlg(), IDC_GEN_NOTES);
    SetFocus(hwndNotes);
    SendMessage(hwndNotes, WM_PASTE, 0, 0);
    Drain();
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_NOTES).size(), 80u);

    /* A pasted 40-character name, too. */
    QGuiApplication::clipboard()->setText(QString::fromStdString(forty));
    HWND hwndName = GetDlgItem(Dlg(), IDC_GEN_CLIENTNAME);
    SetFocus(hwndName);
    // The whole name is selected first so that the paste replaces it. The field is already full
    // with 35 characters, and a paste at the caret would find no room and prove nothing.
    SendMessage(hwndName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(hwndName, WM_PASTE, 0, 0);
    Drain();
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_CLIENTNAME), forty.substr(0, 35));

    /* The page's fields keep their limits too. */
    Script(Join({Fill(IDC_GEN_ADDRESS1, forty.c_str()), Fill(IDC_GEN_STATE, "nyc"), Fill(IDC_GEN_ZIP, "123456789012"),
                 {[&](HWND hPage) { PageKey(hPage, VK_RETURN); }}}));
    ClickItem(Dlg(), IDC_GEN_INFO);
    ClickItem(Dlg(), IDOK);   /* the focus is on the page's button */
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
    CLIENT c;
    // The record is found under the cut name, so the key was stored with the same 35 characters
    // that the field showed. The state keeps two letters of "nyc", in capitals, and the zip ten of
    // twelve digits.
    ASSERT_TRUE(ReadClient(forty.substr(0, 35).c_str(), &c));
    EXPECT_EQ(std::string(c.szNotes), long_notes.substr(0, 80));
    EXPECT_EQ(std::string(c.szAddress1), forty.substr(0, 34));
    EXPECT_STREQ(c.szState, "NY");
    EXPECT_STREQ(c.szZip, "1234567890");
}

TEST_F(RecordChecksTest, AProfessionalsNamesTakeTwentyAndFourteenCharacters)
{
    Open(RECORD_PROFESSIONAL, RECORD_NEW);
    TypeInto(IDC_GEN_LASTNAME, "Abcdefghijklmnopqrstuvwxyz");
    TypeInto(IDC_GEN_FIRSTNAME, "Abcdefghijklmnopqrstuvwxyz");
    Key(VK_RETURN);
    // The lookup uses both cut names, a to t for the last name and a to n for the first, so it
    // succeeds only if each was stored at its own length.
    EXPECT_TRUE(ReadProfessional("Abcdefghijklmnopqrst", "Abcdefghijklmn"));
}

} // namespace

namespace {

class RecordFieldsTest : public RecordTest {};

TEST_F(RecordFieldsTest, ANameIsTrimmedWhenItLosesTheFocusAndShowsItsStartWhenItGetsIt)
{
    Open(RECORD_CLIENT, RECORD_NEW);
    TypeInto(IDC_GEN_CLIENTNAME, "   Acme Tools   ");
    // Tab takes the focus away, and that is the moment the name is trimmed; the text is read only
    // afterwards.
    Key(VK_TAB);
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_CLIENTNAME), "Acme Tools");
    EXPECT_EQ(FocusId(), IDC_GEN_NOTES);
    Key(VK_TAB, RAW_SHIFT);
    ASSERT_EQ(FocusId(), IDC_GEN_CLIENTNAME);
    // EM_GETSEL packs the start of the selection into the low word and its end into the high word.
    // Equal values mean a bare caret, and both at 0 put it before the first letter, so a long name
    // shows its beginning.
    DWORD sel = static_cast<DWORD>(SendDlgItemMessage(Dlg(), IDC_GEN_CLIENTNAME, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 0) << "the caret at the start, nothing selected";
}

TEST_F(RecordFieldsTest, PastedCharactersOutsideTheCodePageAreNeverStoredAsGarbage)
{
    Open(RECORD_CLIENT, RECORD_NEW);
    // The clipboard holds UTF-8: an accented e in two bytes, a check mark in three and an e with
    // diaeresis in two. In Windows-1252 the letters are the single bytes E9 and EB.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Caf\xC3\xA9 \xE2\x9C\x93 Zo\xC3\xAB"));
    HWND hwndName = GetDlgItem(Dlg(), IDC_GEN_CLIENTNAME);
    SetFocus(hwndName);
    SendMessage(hwndName, WM_PASTE, 0, 0);
    Drain();
    // Read before Enter, since a successful save closes the dialog and its fields with it.
    std::string shown = ItemText(Dlg(), IDC_GEN_CLIENTNAME);
    Key(VK_RETURN);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
    std::vector<std::string> names = ClientNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], shown) << "what was shown is what was stored";
    /* The accented letters are Windows-1252's own; the check mark is not
    ** and must not reach the record as bytes of another encoding. */
    EXPECT_EQ(names[0].substr(0, 4), "Caf\xE9");
    EXPECT_EQ(names[0].substr(names[0].size() - 3), "Zo\xEB");
    // Plain ASCII, the two letters and a question mark in place of the check mark are accepted.
    // Leftover UTF-8 bytes such as E2 or C3 fail. The unsigned type is needed, as a signed char
    // above 0x7F would be negative and pass the first test.
    for (unsigned char ch : names[0])
        EXPECT_TRUE(ch < 0x80 || ch == 0xE9 || ch == 0xEB || ch == '?') << int(ch);
}

} // namespace
