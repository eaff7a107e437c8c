/*
** The Automatic Invoicing dialog inside the started program, driven with
** real keys and clicks: the fields and their checks, the colour swatches,
** the groups chosen, Cancel before and during a run.
*/
#include "tests/billing/drawers_fixture.h"
#include "tests/billing/invoice_fixture.h"

#include "billing/billing_window.h"
#include "kit/commands.h"

#include "billing/auto_invoice.h"
#include "billing/billing_profile.h"
#include "kit/globals.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "forms/units.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cstring>
#include <string>

namespace {

constexpr BYTE BLUE = 3, RED = 5;

// Adds to the invoice fixture what the dialog tests share: clients with coloured folders, the
// stored next number, and a modal dialog driven by a script. Each step acts on the dialog, and its
// keys take effect before the next step looks at the result.
class AutoInvoiceWindow : public InvoiceWindowTest {
protected:
    /* A client with its folder in a colour and n time forms. */
    void AddClient(const char* name, BYTE colour, int nForms)
    {
        ASSERT_EQ(rectest::WriteAndFree(rectest::ClientBlock(name)), DBV_OK);
        // LHND gives zeroed memory, so the fields not set below are 0, the folder's flags among
        // them: the client starts out not in process.
        HLOCAL h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(FOLDER));
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        PutBlockShort(b, RQ_WIPFOLDER);
        auto* f = reinterpret_cast<FOLDER*>(b + REQPLAIN_RECORD);
        std::strncpy(f->szName, name, 35);
        f->bColour = colour;
        LocalUnlock(h);
        ASSERT_EQ(rectest::WriteAndFree(h), DBV_OK);
        FileForms(nForms, name);
    }

    /* The three clients of the red and blue groups. */
    void RedRedBlue()
    {
        AddClient("Able", RED, 2);
        AddClient("Baker", BLUE, 1);
        AddClient("Carr", RED, 1);
        // The number the dialog must offer. A test that ends without invoicing expects to find it
        // unchanged.
        SetNextInvoiceNumber("00000042");
    }

    static std::string Number(const char* client)
    {
        STOREDINVOICE s = ReadInvoiceInProcess(client);
        // An empty string means the client has no invoice in process; the tests use it to show
        // that a group was left out.
        return s.bFound ? std::string(s.rec.szNumber, strnlen(s.rec.szNumber, 8)) : "";
    }

    static std::string NextNumber()
    {
        char sz[9] = {};
        GetNextInvoiceNumber(sz);
        return sz;
    }

    /* Replaces a field's text by typing, as a user does: the keys are
    ** handled after the step, so a step types into one field only. */
    static void TypeInto(HWND hDlg, int id, const char* text)
    {
        HWND hwnd = GetDlgItem(hDlg, id);
        SetFocus(hwnd);
        SetDlgItemText(hDlg, id, "");
        TypeText(hwnd, text);
    }

    /* Runs the dialog with the steps; its result. */
    int RunDialog(std::vector<DialogStep> steps)
    {
        // The script has to be armed first, because DialogBoxParam returns only once the dialog
        // has closed.
        ArmScript(std::move(steps));
        return LoadDialog();
    }

    int LoadDialog()
    {
        char sz[8];
        // The dialog template's name comes from the string table, and the buffer holds at most
        // seven characters and the terminator.
        LoadString(hInst, IDS_AUTOINVOICEDIALOG, sz, sizeof sz);
        return DialogBoxParam(hInst, sz, hwndFrame, AUTOINVOICEDLG, 0);
    }
};

TEST_F(AutoInvoiceWindow, TheRedGroupChosenOnItsSwatchGetsTheFirstNumberTyped)
{
    RedRedBlue();
    std::string today;
    {
        char sz[9];
        GetTodaysDate(sz);
        today = sz;
    }
    int rc = RunDialog({
        [&](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_AUTOINV_NUMBER), "00000042");
            EXPECT_EQ(ItemText(hDlg, IDC_AUTOINV_DATE), today);
            // Date and number are typed in separate steps because the keys wait until the step
            // ends: a second SetFocus here would come before the first field's keys were handled.
            TypeInto(hDlg, IDC_AUTOINV_DATE, "12/01/26");
        },
        [](HWND hDlg) {
            TypeInto(hDlg, IDC_AUTOINV_NUMBER, "00000100");
            PressKey(GetFocus(), VK_TAB);
        },
        [](HWND hDlg) {
            /* A click on the red swatch ticks the red group. */
            HWND hwndRed = GetDlgItem(hDlg, 8 + RED);
            RECT rc;
            GetClientRect(hwndRed, &rc);
            ClickAt(hwndRed, rc.right / 2, rc.bottom / 2);
        },
        [](HWND hDlg) {
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_AUTOINV_GROUPFIRST + RED), BST_CHECKED);
            // The click must also move the focus to the swatch, which the Enter sent at the end of
            // this step relies on.
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 8 + RED));
            std::string shot = SaveWindowImage(hDlg, "shots/auto-invoice-dialog.png");
            QImage img(QString::fromStdString(shot));
            HWND hwndBlue = GetDlgItem(hDlg, 8 + BLUE);
            RECT rc;
            GetWindowRect(hwndBlue, &rc);
            // The middle of the blue swatch in screen coordinates, then turned into the dialog's
            // own, which are used as pixel positions in the saved image.
            POINT pt = {rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2};
            ScreenToClient(hDlg, &pt);
            EXPECT_EQ(img.pixelColor(pt.x, pt.y), QColor(0, 0, 255)) << shot;
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    EXPECT_EQ(rc, 1);
    // Steps that never ran would take their checks with them unnoticed, so the script must be used
    // up.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(Number("Able"), "00000100");
    EXPECT_EQ(Number("Carr"), "00000101");
    EXPECT_EQ(Number("Baker"), "");
    // Two invoices from the typed 00000100 leave 00000102. The typed number replaces the stored
    // 00000042 as the start of the series.
    EXPECT_EQ(NextNumber(), "00000102");
    STOREDINVOICE able = ReadInvoiceInProcess("Able");
    EXPECT_EQ(std::string(able.rec.achInvoiceDate, 8), "20261201");
    // Able's two time forms are worth 6000 and 6100. The date typed as 12/01/26 is stored as
    // 20261201.
    EXPECT_EQ(LONG {able.rec.lAmount}, 6000 + 6100);
    EXPECT_EQ(FolderFlagsOf("Able"), FOLDER_INPROCESS);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
}

TEST_F(AutoInvoiceWindow, InvoiceAllGroupsOverridesTheBoxesAndSpaceTogglesASwatch)
{
    RedRedBlue();
    int rc = RunDialog({
        [](HWND hDlg) {
            /* Space on the blue swatch ticks blue, a second one unticks it. */
            SetFocus(GetDlgItem(hDlg, 8 + BLUE));
            PressKeyText(GetFocus(), VK_SPACE, " ");
        },
        [](HWND hDlg) {
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_AUTOINV_GROUPFIRST + BLUE), BST_CHECKED);
            PressKeyText(GetFocus(), VK_SPACE, " ");
        },
        [](HWND hDlg) {
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_AUTOINV_GROUPFIRST + BLUE), BST_UNCHECKED);
            PressKeyText(GetFocus(), VK_SPACE, " ");
            PressKeyText(GetFocus(), 'I', "i", RAW_ALT);
        },
        [](HWND hDlg) {
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_AUTOINV_ALLGROUPS), BST_CHECKED);
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    EXPECT_EQ(rc, 1);
    /* Folder order: Able, Acme (no forms, colour 0), Baker, Carr. */
    EXPECT_EQ(Number("Able"), "00000042");
    // The fixture's own client has no forms, yet it gets an invoice and uses up a number, so Baker
    // follows with 00000044.
    EXPECT_EQ(Number(kClient), "00000043");
    EXPECT_EQ(Number("Baker"), "00000044");
    EXPECT_EQ(Number("Carr"), "00000045");
}

TEST_F(AutoInvoiceWindow, CancelAndAReservedFirstNumberInvoiceNothing)
{
    RedRedBlue();
    int rc = RunDialog({
        [](HWND hDlg) {
            // With all groups ticked there are clients to invoice, so the reserved number is what
            // holds the run back.
            CheckDlgButton(hDlg, IDC_AUTOINV_ALLGROUPS, BST_CHECKED);
            TypeInto(hDlg, IDC_AUTOINV_NUMBER, "retainer");
        },
        [](HWND) {
            /* Enter leaves the focus where it is: "Invoice" checks again. */
            PressKey(GetFocus(), VK_RETURN);
        },
        [this](HWND hDlg) {
            // Lower case is refused too, and the message shows the word as typed. The dialog stays
            // open with the focus back in the number field, ready for another entry.
            EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Invoice # retainer is reserved for system use."});
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_AUTOINV_NUMBER));
            TypeInto(hDlg, IDC_AUTOINV_NUMBER, "00000100");
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_AUTOINV_NUMBER), "00000100");
            PressKey(GetFocus(), VK_ESCAPE);
        },
    });
    EXPECT_EQ(rc, 0);
    // The valid number typed before Escape must not be saved: cancelling leaves the stored
    // 00000042.
    EXPECT_EQ(NextNumber(), "00000042");
    EXPECT_TRUE(StoredInvoices().empty());
}

TEST_F(AutoInvoiceWindow, CancelInTheProgressWindowStopsBetweenTwoClients)
{
    const char* names[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
    for (const char* name : names)
        AddClient(name, RED, 2);
    SetNextInvoiceNumber("00000001");
    HWND hwndProgress = 0;
    int rc = RunDialog({
        [](HWND hDlg) {
            CheckDlgButton(hDlg, IDC_AUTOINV_GROUPFIRST + RED, BST_CHECKED);
            PressKey(GetFocus(), VK_RETURN);
        },
        /* The next step runs inside the run, in the progress window. */
        [&](HWND hwnd) {
            // Kept so the test can check afterwards that the progress window existed and is gone.
            hwndProgress = hwnd;
            // The key is only queued here, and the run may finish some clients before it is
            // handled. The test therefore fixes no count and asks only that fewer than eight were
            // invoiced.
            PressKey(GetFocus(), VK_ESCAPE);
        },
    });
    // A run stopped from the progress window still ends the dialog with 1; the 0 belongs to a
    // cancel before the run.
    EXPECT_EQ(rc, 1);
    ASSERT_NE(hwndProgress, 0);
    EXPECT_FALSE(IsWindow(hwndProgress));
    int nInvoiced = 0;
    for (int i = 0; i < 8; ++i) {
        const char* name = names[i];
        STOREDINVOICE s = ReadInvoiceInProcess(name);
        if (s.bFound) {
            // Both counters agree only while there is no gap. If C1 had no invoice but C2 did, i
            // would be 1 and nInvoiced 0.
            EXPECT_EQ(nInvoiced, i) << "clients are invoiced in folder order";
            EXPECT_EQ(LONG {s.rec.lAmount}, 6000 + 6100) << name;
            nInvoiced++;
        }
    }
    EXPECT_LT(nInvoiced, 8);
    // At most seven clients were invoiced, so the next number ends in one digit and keeps eight
    // characters: three invoices give 00000004.
    EXPECT_EQ(NextNumber(), "0000000" + std::to_string(nInvoiced + 1));
}

/* The drafts go to PDF files named in turn. */
std::vector<std::string> g_drafts;
// These are globals because the file name callback is a plain function and gets no context to find
// the test by.
std::string g_draftDir;
BOOL NameDraft(LPCSTR, LPSTR szFile, int cchFile)
{
    // The size is read before the new name is added, so the first draft is draft-1.pdf. The list
    // also counts the print jobs.
    g_drafts.push_back(g_draftDir + "/draft-" + std::to_string(g_drafts.size() + 1) + ".pdf");
    std::snprintf(szFile, static_cast<size_t>(cchFile), "%s", g_drafts.back().c_str());
    return TRUE;
}

std::string PdfText(const std::string& path)
{
    std::string txt = path + ".txt";
    // Needs the pdftotext program. If it fails, the empty text contains no invoice number and the
    // check on the draft fails.
    if (std::system(("pdftotext -layout '" + path + "' '" + txt + "'").c_str()) != 0)
        return "";
    std::ifstream in(txt);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(AutoInvoiceWindow, DraftsArePrintedOneForEachInvoiceAndTheInvoicesStayInProcess)
{
    RedRedBlue();
    g_drafts.clear();
    g_draftDir = dir;
    // The printer must be set up before the dialog opens; the first step checks that the Print box
    // is enabled.
    PrinterInstall();
    WriteProfileString("windows", "device", "PDF file,PDF,FILE:");
    PrinterSetFileNameProc(NameDraft);
    int rc = RunDialog({
        [](HWND hDlg) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDC_AUTOINV_PRINT)));
            CheckDlgButton(hDlg, IDC_AUTOINV_PRINT, BST_CHECKED);
            CheckDlgButton(hDlg, IDC_AUTOINV_GROUPFIRST + RED, BST_CHECKED);
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    // Taken out again so that later printing does not go on calling this test's callback.
    PrinterSetFileNameProc(nullptr);
    EXPECT_EQ(rc, 1);
    ASSERT_EQ(g_drafts.size(), 2u);
    // Drafts come in the order of the invoices: Able has 00000042 and Carr 00000043, with blue
    // Baker not chosen.
    EXPECT_NE(PdfText(g_drafts[0]).find("00000042"), std::string::npos);
    EXPECT_NE(PdfText(g_drafts[1]).find("00000043"), std::string::npos);
    /* Printed as drafts: the items are the invoices' in process again. */
    EXPECT_EQ(FolderFlagsOf("Able"), FOLDER_INPROCESS);
    EXPECT_EQ(LONG {ReadInvoiceInProcess("Able").rec.lAmount}, 6000 + 6100);
    // Able's two items and Carr's one: printing a draft neither removes items nor leaves copies
    // behind.
    EXPECT_EQ(CountRecords(DB_FM, RT_INVOICEITEM), 3);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
}

/* Command 110 of the Work Forms drawer. */
using AutoInvoiceFromDrawer = DrawerWindowTest;

TEST_F(AutoInvoiceFromDrawer, TheDrawersCommandInvoicesAndTheFrontFolderShowsInProcess)
{
    FileForms(2);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    // Armed before the command is sent, since the dialog it opens takes its input from the script.
    ArmScript({
        [](HWND) { PressKeyText(GetFocus(), 'I', "i", RAW_ALT); },
        [](HWND hDlg) {
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_AUTOINV_ALLGROUPS), BST_CHECKED);
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    Command(IDM_AUTOINVOICE);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    STOREDINVOICE s = ReadInvoiceInProcess();
    EXPECT_TRUE(s.bFound);
    EXPECT_EQ(ItemDescriptions().size(), 2u);
    EXPECT_EQ(FolderFlagsOf(), FOLDER_INPROCESS);
    // The forms leave the folder once they are items of the invoice, so two items and no forms
    // show that both were moved.
    EXPECT_TRUE(FormsOf(kClient).empty());
    Shot("auto-invoice-drawer.png");
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
}

} // namespace
