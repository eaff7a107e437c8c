/*
** Printers and print jobs: the printer list and the default printer, what a
** printer DC measures, PDF jobs whose pages match the pictures played into
** them, and every way a job can fail: stopped by its abort procedure, a
** disk that fills up, a file that cannot be written, a cancelled file name.
*/
#include "platform/print.h"

#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "tests/support/print_fixture.h"
#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Runs printer tests in a directory of their own, with message boxes recorded so that a failing
// job can be checked for what it told the user.
class Printer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = PrintTestSetUp();
        RecordBoxes(&boxes);
        // The file name procedure and the output limit outlast a test, so both are cleared here;
        // -1 means no limit.
        PrinterSetFileNameProc(nullptr);
        PrinterLimitOutput(-1);
    }
    void TearDown() override
    {
        PrinterLimitOutput(-1);
        StopRecordingBoxes();
    }

    std::string File(const char* name) const { return m_dir + "/" + name; }

    /* Prints the pictures as one job on hdc; answers the first failing
    ** result or the EndDoc result. */
    static int PrintJob(HDC hdc, const std::vector<HMETAFILE>& pages, const char* szOutput = nullptr)
    {
        // With szOutput null the job goes where the DC was created to print, which is what the
        // tests here use.
        DOCINFO di {sizeof(DOCINFO), "Cardinex: Test", szOutput};
        int rc = StartDoc(hdc, &di);
        if (rc <= 0)
            return rc;
        for (HMETAFILE page : pages) {
            if ((rc = StartPage(hdc)) <= 0)
                return rc;
            // The twips mapping is set for one page and undone afterwards, so the DC's own mapping
            // is the same at the start of the next page or job.
            SaveDC(hdc);
            SetTwips(hdc);
            PlayMetaFile(hdc, page);
            RestoreDC(hdc, -1);
            // A failed page returns at once without EndDoc. The failure has already ended the job,
            // as the abort test checks.
            if ((rc = EndPage(hdc)) <= 0)
                return rc;
        }
        return EndDoc(hdc);
    }

    std::string m_dir;
    BoxRecorder boxes;
};

TEST_F(Printer, PdfFileIsAlwaysListedAndIsTheDefaultWithoutAnotherPrinter)
{
    PRINTERINFO list[64];
    int n = PrinterEnum(list, 64);
    ASSERT_GE(n, 1);
    // The PDF printer comes last in the list, after whatever printers the machine has.
    EXPECT_STREQ(list[n - 1].szName, "PDF file");
    EXPECT_STREQ(list[n - 1].szDriver, "PDF");
    EXPECT_STREQ(list[n - 1].szPort, "FILE:");
    char entry[256];
    PrinterGetDefaultDevice(entry, sizeof entry);
    // With other printers installed the default depends on the machine, so it is checked only when
    // PDF is alone.
    if (n == 1) {
        EXPECT_STREQ(entry, "PDF file,PDF,FILE:");
    }
    PRINTERINFO pdf = list[n - 1];
    // A copy with another port: the port is stored as part of the default and comes back as the
    // third part of the entry.
    std::strcpy(pdf.szPort, "C:\\REPORTS\\OUT.PDF");
    ASSERT_TRUE(PrinterSetDefault(&pdf));
    PrinterGetDefaultDevice(entry, sizeof entry);
    EXPECT_STREQ(entry, "PDF file,PDF,C:\\REPORTS\\OUT.PDF");
}

TEST_F(Printer, PrinterDevicesMeasureThePrintableAreaOfTheirPage)
{
    /* Letter with a quarter inch all round, at 300 pixels per inch. */
    HDC ic = CreateIC("PDF", "PDF file", "FILE:", nullptr);
    ASSERT_NE(ic, 0);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
    // Letter is 8.5 x 11 inches, 2550 x 3300 pixels at 300 dpi. Taking 75 off each side leaves
    // 2400 x 3150.
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2400);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 3150);
    EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
    POINT offset {}, paper {};
    EXPECT_EQ(Escape(ic, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
    EXPECT_EQ(Escape(ic, GETPHYSPAGESIZE, 0, nullptr, &paper), 1);
    EXPECT_EQ(offset.x, 75);
    EXPECT_EQ(offset.y, 75);
    EXPECT_EQ(paper.x, 2550);
    EXPECT_EQ(paper.y, 3300);
    // QUERYESCSUPPORT gets the number of the escape in question as its input data, hence the
    // variable and its size.
    int q = GETPRINTINGOFFSET;
    EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, sizeof q, reinterpret_cast<LPCSTR>(&q), nullptr), 1);
    EXPECT_EQ(StartDoc(ic, nullptr), SP_ERROR);   /* an information context prints nothing */
    DeleteDC(ic);

    /* A stored page set-up: A4 landscape with half-inch margins. */
    PRINTERPAGE page {};
    std::strcpy(page.szPaper, "A4");
    page.bLandscape = TRUE;
    // The margins are in twips: 720 is half an inch, or 150 pixels at 300 dpi, so two of them take
    // 300 off each direction.
    page.nLeft = page.nTop = page.nRight = page.nBottom = 720;
    ASSERT_TRUE(PrinterSetPage("PDF file", "PDF", "FILE:", &page));
    // The set-up is read when a DC is made, so a new one is needed to see the change.
    ic = CreateIC("PDF", "PDF file", "FILE:", nullptr);
    // 297 mm is about 3508 pixels at 300 dpi and 210 mm about 2480. Landscape puts the long side
    // across.
    EXPECT_NEAR(GetDeviceCaps(ic, HORZRES), 3508 - 300, 1);   /* 297 x 210 mm, to the pixel */
    EXPECT_NEAR(GetDeviceCaps(ic, VERTRES), 2480 - 300, 1);
    EXPECT_EQ(Escape(ic, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
    EXPECT_EQ(offset.x, 150);
    DeleteDC(ic);

    /* Unknown printers and non-printer DCs. */
    EXPECT_EQ(CreateDC("CUPS", "No such printer", "CUPS", nullptr), 0);
    HDC mem = CreateCompatibleDC(0);
    EXPECT_EQ(Escape(mem, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
    EXPECT_EQ(StartDoc(mem, nullptr), SP_ERROR);
    DeleteDC(mem);
}

TEST_F(Printer, PdfJobPagesMatchThePicturesPlayedIntoThem)
{
    std::vector<HMETAFILE> pages = {RecordTestPage(1), RecordTestPage(2), RecordTestPage(3)};
    std::string out = File("report.pdf");
    HDC hdc = CreateDC("PDF", "PDF file", out.c_str(), nullptr);
    ASSERT_NE(hdc, 0);
    TextOut(hdc, 10, 10, "outside a job", 13);   /* goes nowhere */
    EXPECT_GT(PrintJob(hdc, pages), 0);
    DeleteDC(hdc);
    EXPECT_TRUE(HiddenFiles(m_dir).empty());
    std::vector<QImage> printed = RenderPdf(out, 300);
    ASSERT_EQ(printed.size(), 3u);
    for (size_t i = 0; i < pages.size(); i++) {
        // The expected image covers the printable area alone, while the printed page is the full
        // sheet. The offset of 75, 75 lines the two up.
        QImage expected = RenderPicture(pages[i], 300, 2400, 3150);
        EXPECT_EQ(printed[i].size(), QSize(2550, 3300));
        // A blank expected page would match a blank printed one, so it must hold a fair amount of
        // ink.
        EXPECT_GT(InkCount(expected), 2000);
        EXPECT_LT(InkMismatch(printed[i], expected, 75, 75), 0.02) << "page " << i + 1;
        // Leaves one pair of images in the test directory for comparing by eye.
        if (i == 1) {
            printed[i].save(QString::fromStdString(File("printed-page-2.png")));
            expected.save(QString::fromStdString(File("expected-page-2.png")));
        }
        /* The same page one page later does not match: the test can tell. */
        if (i + 1 < pages.size()) {
            EXPECT_GT(InkMismatch(printed[i], RenderPicture(pages[i + 1], 300, 2400, 3150), 75, 75), 0.2);
        }
    }
    for (HMETAFILE page : pages)
        DeleteMetaFile(page);
}

TEST_F(Printer, EveryJobOfADcWritesAFileOfItsOwn)
{
    std::vector<HMETAFILE> pages = {RecordTestPage(1)};
    HDC hdc = CreateDC("PDF", "PDF file", File("copies.pdf").c_str(), nullptr);
    // EndDoc answers the number of the job on this DC. From the second job on that number also
    // goes into the file name, so no copy overwrites another.
    EXPECT_EQ(PrintJob(hdc, pages), 1);
    EXPECT_EQ(PrintJob(hdc, pages), 2);
    EXPECT_EQ(PrintJob(hdc, pages), 3);
    DeleteDC(hdc);
    // Only the pages are counted, so a coarse 50 dpi is enough.
    for (const char* name : {"copies.pdf", "copies-2.pdf", "copies-3.pdf"})
        EXPECT_EQ(RenderPdf(File(name), 50).size(), 1u) << name;
    DeleteMetaFile(pages[0]);
}

TEST_F(Printer, FileQuestionIsAskedOnceAndItsCancelStopsEveryCopy)
{
    // The callbacks are plain functions and cannot capture, so they reach these as statics.
    // Statics outlive a test run, hence the assignments that follow.
    static int nAsked;
    static std::string target;
    nAsked = 0;
    target = File("asked");
    PrinterSetFileNameProc([](LPCSTR szTitle, LPSTR szFile, int cch) -> BOOL {
        EXPECT_STREQ(szTitle, "Cardinex: Test");
        nAsked++;
        std::snprintf(szFile, static_cast<size_t>(cch), "%s.pdf", target.c_str());
        return TRUE;
    });
    std::vector<HMETAFILE> pages = {RecordTestPage(2)};
    // The port "FILE:" names no file, so the first job has to ask. The answer stays with the DC,
    // and the second job makes asked-2.pdf from it.
    HDC hdc = CreateDC("PDF", "PDF file", "FILE:", nullptr);
    EXPECT_GT(PrintJob(hdc, pages), 0);
    EXPECT_GT(PrintJob(hdc, pages), 0);
    DeleteDC(hdc);
    EXPECT_EQ(nAsked, 1);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(File("asked.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(File("asked-2.pdf"))));

    PrinterSetFileNameProc([](LPCSTR, LPSTR, int) -> BOOL {
        nAsked++;
        return FALSE;
    });
    nAsked = 0;
    // A new DC is needed for the question to come up again.
    hdc = CreateDC("PDF", "PDF file", "FILE:", nullptr);
    EXPECT_EQ(PrintJob(hdc, pages), SpReported(SP_USERABORT));
    // The second job gives the same result without asking, so a cancel holds for all copies
    // printed on this DC.
    EXPECT_EQ(PrintJob(hdc, pages), SpReported(SP_USERABORT));
    DeleteDC(hdc);
    EXPECT_EQ(nAsked, 1);
    EXPECT_TRUE(boxes.shown.empty());   /* the user knows: no message */
    DeleteMetaFile(pages[0]);
}

TEST_F(Printer, AbortProcedureEndsTheJobAndLeavesNoFile)
{
    static int nCalls;
    nCalls = 0;
    std::vector<HMETAFILE> pages = {RecordTestPage(1), RecordTestPage(2), RecordTestPage(3)};
    HDC hdc = CreateDC("PDF", "PDF file", File("stopped.pdf").c_str(), nullptr);
    // The first call answers TRUE and the second FALSE, which stops the job partway. The count of
    // 2 below shows that the procedure is not called again after that.
    SetAbortProc(hdc, [](HDC, int) -> BOOL { return ++nCalls < 2; });
    int rc = PrintJob(hdc, pages);
    EXPECT_EQ(rc, SP_APPABORT);
    // The SP_NOTREPORTED bit tells the caller that the user has not yet seen a message about this
    // failure.
    EXPECT_TRUE(rc & SP_NOTREPORTED);
    EXPECT_EQ(nCalls, 2);
    EXPECT_EQ(EndDoc(hdc), SP_ERROR);   /* the job is gone */
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(File("stopped.pdf"))));
    EXPECT_TRUE(HiddenFiles(m_dir).empty());
    /* The DC prints again. */
    SetAbortProc(hdc, nullptr);
    EXPECT_GT(PrintJob(hdc, pages), 0);
    // The stopped job used up the first name although it left no file, so this one gets the number
    // 2.
    EXPECT_EQ(RenderPdf(File("stopped-2.pdf"), 50).size(), 3u);
    DeleteDC(hdc);
    for (HMETAFILE page : pages)
        DeleteMetaFile(page);
}

TEST_F(Printer, ADiskThatFillsUpMidJobSaysSoAndKeepsTheOldFile)
{
    std::vector<HMETAFILE> pages = {RecordTestPage(1), RecordTestPage(2), RecordTestPage(3)};
    std::string out = File("full.pdf");
    {
        QFile old(QString::fromStdString(out));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous report");
    }
    HDC hdc = CreateDC("PDF", "PDF file", out.c_str(), nullptr);
    // A limit of 3000 makes writing fail partway through the three pages, as a full disk would.
    PrinterLimitOutput(3000);
    int rc = PrintJob(hdc, pages);
    EXPECT_EQ(rc, SP_OUTOFDISK);
    EXPECT_TRUE(rc & SP_NOTREPORTED);
    DeleteDC(hdc);
    QFile old(QString::fromStdString(out));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old report is unchanged, so a job replaces an existing file only once it has succeeded.
    EXPECT_EQ(old.readAll(), QByteArray("the previous report"));
    EXPECT_TRUE(HiddenFiles(m_dir).empty());
    for (HMETAFILE page : pages)
        DeleteMetaFile(page);
}

TEST_F(Printer, APdfFileThatCannotBeWrittenSaysWhichAndWhy)
{
    std::vector<HMETAFILE> pages = {RecordTestPage(1)};
    std::string locked = File("locked.pdf");
    {
        QFile f(QString::fromStdString(locked));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Write permission goes away after the file has been created and closed, or the open above
    // would fail.
    chmod(locked.c_str(), 0444);
    // A target that cannot be written, with the system's reason that the message must contain.
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {
        {File("no/such/folder/x.pdf"), "No such file or directory"},
        {m_dir, "Is a directory"},
        {"Q:\\REPORT.PDF", "No such file or directory"},   /* a drive that does not exist */
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        HDC hdc = CreateDC("PDF", "PDF file", c.name.c_str(), nullptr);
        // Creating the DC succeeds even for a hopeless path; the failure shows up when the job
        // runs.
        ASSERT_NE(hdc, 0) << c.name;
        int rc = PrintJob(hdc, pages);
        // SpReported gives the code without the SP_NOTREPORTED bit: the one box checked below has
        // told the user, so the caller must not show a second.
        EXPECT_EQ(rc, SpReported(SP_ERROR)) << c.name;
        EXPECT_FALSE(rc & SP_NOTREPORTED) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_NE(boxes.shown[0].text.find("Cannot write the PDF file \"" + c.name + "\""), std::string::npos) << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find(c.reason), std::string::npos) << boxes.shown[0].text;
        DeleteDC(hdc);
    }
    if (geteuid() != 0) {   /* root writes anything */
        boxes.shown.clear();
        HDC hdc = CreateDC("PDF", "PDF file", locked.c_str(), nullptr);
        EXPECT_EQ(PrintJob(hdc, pages), SpReported(SP_ERROR));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("Permission denied"), std::string::npos) << boxes.shown[0].text;
        DeleteDC(hdc);
    }
    // Makes the file writable again, so that it does not get in the way of a later run.
    chmod(locked.c_str(), 0644);
    DeleteMetaFile(pages[0]);
}

}  // namespace
