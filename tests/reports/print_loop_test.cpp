/*
** Printing reports: two copies to "PDF file" as two files whose pages match
** the recorded pictures, the abort dialog while it prints and its Cancel,
** a disk that fills up mid-job, a PDF file that cannot be written, no
** printer at all, and the printer set-up dialog.
*/
#include "reports/print.h"

#include "platform/controls.h"
#include "platform/core/keys.h"
#include "platform/core/memory.h"
#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "tests/support/dialog_script.h"
#include "tests/support/print_fixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>

namespace {

// Each job here is printed under this title, and the abort dialog is expected to show it after
// "Spooling ".
const char kTitle[] = "Cardinex: Test Report";

// Gives each test a frame window in the global hwndFrame and a two-page job in m_hPages. A test
// names its printer with UseDevice before it prints, because the printing code takes the printer
// from the profile and not from an argument.
class PrintLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = PrintTestSetUp();
        DialogTestStart();
        // Both settings outlive a test. The page set-up procedure in particular is installed by
        // the set-up test and taken out nowhere but here.
        PrinterLimitOutput(-1);
        PrinterSetPageSetupProc(nullptr);
        static bool bRegistered = false;
        // SetUp runs once for each test, but a window class stays registered for the whole process
        // and a second registration of the name would fail.
        if (!bRegistered) {
            WNDCLASS wc {};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "TestFrame";
            RegisterClass(&wc);
            bRegistered = true;
        }
        hwndFrame = CreateWindow("TestFrame", "Cardinex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0,
                                 nullptr);
        for (int n : {1, 2})
            m_pages.push_back(RecordTestPage(n));
        // The job is a movable block holding the metafile handles themselves, so it has to be
        // locked while they are copied in.
        m_hPages = GlobalAlloc(GMEM_MOVEABLE, sizeof(HMETAFILE) * m_pages.size());
        std::memcpy(GlobalLock(m_hPages), m_pages.data(), sizeof(HMETAFILE) * m_pages.size());
        GlobalUnlock(m_hPages);
    }
    void TearDown() override
    {
        PrinterLimitOutput(-1);
        // The block holds the same handles as m_pages. The metafiles are therefore deleted once,
        // through the vector, and GlobalFree releases just the array.
        for (HMETAFILE page : m_pages)
            DeleteMetaFile(page);
        GlobalFree(m_hPages);
        DestroyWindow(hwndFrame);
        hwndFrame = 0;
    }

    // The entry reads "name,driver,port". For the PDF printer the port is the path of the file to
    // write, or FILE: when none is fixed.
    void UseDevice(const char* szEntry)
    {
        WriteProfileString("windows", "device", szEntry);
    }
    std::string File(const char* name) const { return m_dir + "/" + name; }
    bool Exists(const char* name) const { return QFileInfo::exists(QString::fromStdString(File(name))); }

    std::string m_dir;
    std::vector<HMETAFILE> m_pages;
    HGLOBAL m_hPages = 0;
};

TEST_F(PrintLoop, TwoCopiesToPdfFileGiveTwoFilesWhosePagesMatchThePictures)
{
    UseDevice(("PDF file,PDF," + File("report.pdf")).c_str());
    EXPECT_EQ(CanPrint(), 1);
    std::string spooling;
    bool bFrameDisabled = false;
    // The step runs while PrintMetaArray is still at work, the only time the dialog exists. What
    // it sees goes into the captured locals and is checked after the call returns.
    ArmScript({[&](HWND) {
        HWND hDlg = FindWindow(nullptr, "Printing");
        ASSERT_NE(hDlg, 0);
        spooling = ItemText(hDlg, 101);
        bFrameDisabled = !IsWindowEnabled(hwndFrame);
        EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDCANCEL));
        SaveWindowImage(hDlg, "printing.png");
    }});
    EXPECT_EQ(PrintMetaArray(m_hPages, 2, 2, kTitle), 1);
    // Without this check a step that never ran would take its own expectations with it unnoticed.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(spooling, std::string("Spooling ") + kTitle);
    EXPECT_TRUE(bFrameDisabled);
    EXPECT_TRUE(IsWindowEnabled(hwndFrame));
    EXPECT_EQ(FindWindow(nullptr, "Printing"), 0);
    EXPECT_TRUE(Boxes().empty());
    // The second copy gets its own file, with "-2" put before the extension.
    for (const char* name : {"report.pdf", "report-2.pdf"}) {
        std::vector<QImage> printed = RenderPdf(File(name), 300);
        ASSERT_EQ(printed.size(), 2u) << name;
        for (size_t i = 0; i < 2; i++) {
            // At 300 pixels per inch, 2400 by 3150 pixels are the 8 by 10.5 inches of printable
            // area. The printed image shows the whole paper, so the comparison is shifted by 75
            // pixels, a quarter inch, on both axes.
            QImage expected = RenderPicture(m_pages[i], 300, 2400, 3150);
            EXPECT_LT(InkMismatch(printed[i], expected, 75, 75), 0.02) << name << " page " << i + 1;
        }
    }
    EXPECT_FALSE(Exists("report-3.pdf"));
}

TEST_F(PrintLoop, CancelInTheAbortDialogEndsThePrintAndStartsNoMoreCopies)
{
    UseDevice(("PDF file,PDF," + File("cancelled.pdf")).c_str());
    // Return works as Cancel here because the dialog opens with the focus on that button.
    ArmScript({[](HWND) { PressKey(FindWindow(nullptr, "Printing"), VK_RETURN); }});
    EXPECT_EQ(PrintMetaArray(m_hPages, 2, 3, kTitle), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Print job cancelled by user.");
    EXPECT_TRUE(Boxes()[0].flags & MB_ICONEXCLAMATION);
    // The copy under way leaves no partial file, and the two copies after it are not begun.
    for (const char* name : {"cancelled.pdf", "cancelled-2.pdf", "cancelled-3.pdf"})
        EXPECT_FALSE(Exists(name)) << name;
    EXPECT_TRUE(IsWindowEnabled(hwndFrame));
}

TEST_F(PrintLoop, APrinterThatFailsMidJobGivesTheDiskSpaceMessage)
{
    UseDevice(("PDF file,PDF," + File("full.pdf")).c_str());
    // Low enough for the first copy to fail before its file is complete. TearDown lifts the limit
    // even when an assertion ends the test early.
    PrinterLimitOutput(3000);
    EXPECT_EQ(PrintMetaArray(m_hPages, 2, 2, kTitle), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Not enough disk space to complete request.");
    EXPECT_FALSE(Exists("full.pdf"));
    EXPECT_FALSE(Exists("full-2.pdf"));
    EXPECT_TRUE(IsWindowEnabled(hwndFrame));
    EXPECT_EQ(FindWindow(nullptr, "Printing"), 0);
}

TEST_F(PrintLoop, APdfFileThatCannotBeWrittenIsToldOnce)
{
    // Nothing creates the folders in this path, so the file cannot be opened. Two copies are asked
    // for but one box is expected: the first failure ends the whole job.
    UseDevice(("PDF file,PDF," + File("missing/folder/x.pdf")).c_str());
    EXPECT_EQ(PrintMetaArray(m_hPages, 2, 2, kTitle), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("Cannot write the PDF file"), std::string::npos) << Boxes()[0].text;
    EXPECT_NE(Boxes()[0].text.find("No such file or directory"), std::string::npos) << Boxes()[0].text;
}

TEST_F(PrintLoop, WithoutAPrinterNothingPrintsButLayoutsStillMeasure)
{
    // Three ways to have no usable printer: an entry of empty fields, a printer that is not
    // installed, and a PDF printer without its driver field.
    for (const char* entry : {",,,", "Gone Printer,CUPS,lpt9", "PDF file,,FILE:"}) {
        ClearBoxes();
        UseDevice(entry);
        EXPECT_EQ(GetCurrentPrinterDC(), 0) << entry;
        EXPECT_EQ(CanPrint(), 0) << entry;
        EXPECT_EQ(PrintMetaArray(m_hPages, 2, 1, kTitle), 0) << entry;
        ASSERT_EQ(Boxes().size(), 1u) << entry;
        EXPECT_EQ(Boxes()[0].text, "Not enough resources to complete request.");
        // Layouts need a context to measure text on, so the report context falls back to the
        // display where the printer context is null.
        HDC hic = GetCurrentReportIC();
        ASSERT_NE(hic, 0) << entry;
        EXPECT_EQ(GetDeviceCaps(hic, TECHNOLOGY), DT_RASDISPLAY) << entry;
        DeleteDC(hic);
    }
    UseDevice("PDF file,PDF,FILE:");
    char driver[20];
    GetCurrentPrinterDriver(driver);
    EXPECT_STREQ(driver, "PDF.DRV");
    HDC hic = GetCurrentReportIC();
    EXPECT_EQ(GetDeviceCaps(hic, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(hic, LOGPIXELSY), 300);
    DeleteDC(hic);
}

/* ---- Printer set-up ------------------------------------------------------------ */

TEST_F(PrintLoop, PrinterSetupListsThePrintersAndSelectMakesOneCurrent)
{
    UseDevice(("PDF file,PDF," + File("old.pdf")).c_str());
    // Static because the procedure below is a lambda passed as a plain function pointer, which
    // cannot capture a local.
    static PRINTERINFO seen;
    // Stands in for the page set-up dialog: it notes which printer it was called for, fills in a
    // page and returns TRUE to accept it.
    PrinterSetPageSetupProc([](const PRINTERINFO* p, PRINTERPAGE* page) -> BOOL {
        seen = *p;
        std::strcpy(page->szPaper, "A4");
        page->bLandscape = TRUE;
        return TRUE;
    });
    ArmScript({
        [](HWND hDlg) {
            char caption[64];
            GetWindowText(hDlg, caption, sizeof caption);
            EXPECT_STREQ(caption, "Printer Setup");
            HWND list = GetDlgItem(hDlg, 100);
            LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
            ASSERT_GE(n, 1);
            char line[256];
            // The PDF printer is expected on the last line, after whatever printers the system
            // has, so the test does not depend on the machine.
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ(line, "PDF file on FILE:");
            // The line is selected although the current entry has a file path as its port and the
            // line says FILE:.
            EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), n - 1);   /* the current printer */
            SendMessage(hDlg, WM_USER + 122, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_PRINTERSETUP);
            SaveWindowImage(hDlg, "printer-setup.png");
            PressKey(hDlg, 'S', RAW_ALT);   /* Setup... */
        },
        [](HWND hDlg) {
            EXPECT_STREQ(seen.szName, "PDF file");
            PressKey(hDlg, VK_RETURN);   /* Select */
        },
    });
    EXPECT_EQ(PrinterSetup(hwndFrame), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    char entry[256];
    PrinterGetDefaultDevice(entry, sizeof entry);
    // Select writes the entry of the chosen line, so the path to old.pdf has given way to FILE:.
    EXPECT_STREQ(entry, "PDF file,PDF,FILE:");
    PRINTERPAGE page;
    ASSERT_TRUE(PrinterGetPage("PDF file", "PDF", "FILE:", &page));
    EXPECT_STREQ(page.szPaper, "A4");
    EXPECT_TRUE(page.bLandscape);

    UseDevice("PDF file,PDF,FILE:");
    // Escape leaves the dialog with 0 and the current printer as it was.
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
    EXPECT_EQ(PrinterSetup(hwndFrame), 0);
    PrinterGetDefaultDevice(entry, sizeof entry);
    EXPECT_STREQ(entry, "PDF file,PDF,FILE:");
}

}  // namespace
