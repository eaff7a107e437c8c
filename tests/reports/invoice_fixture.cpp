/*
** The invoice layout's office (invoice_fixture.h).
*/
#include "tests/reports/invoice_fixture.h"

#include "platform/core/profile.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "reports/pages_gdi.h"
#include "reports/preview.h"
#include "reports/print.h"
#include "kit/globals.h"
#include "platform/window.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/host.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/print_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace storetest;

namespace {

// Callback for the store's host table; snprintf cuts a longer path to cch - 1 characters and
// terminates it.
void DataDirectory(LPSTR out, int cch)
{
    std::snprintf(out, static_cast<size_t>(cch), "%s", DataDir().c_str());
}

// Builds a request that names a stored record by owner and address, without filling in any record
// data; the moves below use it to say which record to attach. The caller frees the block.
HLOCAL MemberAt(WORD code, const char* owner, LONG address, UINT size)
{
    HLOCAL h = NewBlock(code, size);
    BYTE* b = Lock(h);
    PutText(b + REQMEMBER_OWNER, owner, 36);
    std::memcpy(b + REQMEMBER_ADDRESS, &address, 4);
    Unlock(h);
    return h;
}

// Places the record behind the request header and writes it. The function returns void because
// ASSERT_EQ needs that; a failed write leaves this helper only, and the caller goes on.
void WritePlain(WORD code, const void* record, UINT cb)
{
    HLOCAL h = NewBlock(code, static_cast<UINT>(REQPLAIN_RECORD + cb));
    std::memcpy(Lock(h) + REQPLAIN_RECORD, record, cb);
    Unlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK) << code;
    Free(h);
}

// Clears the whole field first, so no stray bytes reach the database, then copies at most width -
// 1 characters: a ten-character string in an 8-byte field keeps seven and a terminator.
void Put(char* field, size_t width, const std::string& s)
{
    std::memset(field, 0, width);
    std::memcpy(field, s.data(), std::min(s.size(), width - 1));
}

} // namespace

// The order matters: the print setup yields the directory used in the printer's entry, and the
// host must be in place before CreateDatabases so that DataDirectory can supply the location.
std::string InvoiceTestStart(const char* pdfName)
{
    std::string dir = PrintTestSetUp();
    DialogTestStart();
    PrinterLimitOutput(-1);
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    StoreSetHost(&host);
    dbnEndRun();
    CreateDatabases();
    // The device entry has the form name, driver, port; the port here is the path of the output
    // file.
    WriteProfileString("windows", "device", ("PDF file,PDF," + dir + "/" + pdfName).c_str());
    return dir;
}

// Repeats the -1 limit so that a value set by one test does not reach the next, and ends the
// database run while the host is still installed.
void InvoiceTestEnd()
{
    PrinterLimitOutput(-1);
    dbnEndRun();
    StoreSetHost(nullptr);
}

// Converts into a text file beside the PDF and reads that back. The quotes allow blanks in the
// path. If the command fails, for instance because pdftotext is not installed, the result is an
// empty string.
std::string PdfText(const std::string& path)
{
    std::string txt = path + ".txt";
    std::string cmd = "pdftotext -layout '" + path + "' '" + txt + "'";
    if (std::system(cmd.c_str()) != 0)
        return "";
    std::ifstream in(txt);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ReportFrameStart()
{
    // Window classes outlive the windows made from them, and registering a name twice fails, so
    // the classes are registered once per process while the frame is created anew on each call.
    static bool bRegistered = false;
    if (!bRegistered) {
        WNDCLASS wc {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "TestFrame";
        RegisterClass(&wc);
        /* The page area of the preview, as the program's class table
        ** registers it. */
        WNDCLASS area {};
        area.lpfnWndProc = PREVIEWWNDPROC;
        // Per-window storage comes from the class, so these two bytes must be reserved here,
        // before a window of the class exists.
        area.cbWndExtra = 2;
        area.lpszClassName = "CM";
        RegisterClass(&area);
        bRegistered = true;
    }
    hwndFrame = CreateWindow("TestFrame", "Cardinex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0,
                             nullptr);
}

void ReportFrameEnd()
{
    // The global is cleared as well, so later code does not find the handle of a destroyed window.
    DestroyWindow(hwndFrame);
    hwndFrame = 0;
}

// Writes from the outside in: company, client, folder and invoice, then each group's item and its
// forms. A move needs the stored addresses of both records, so item and form are written first,
// then the form is moved to the item, and last the item to the invoice.
HLOCAL WriteTestInvoice(const TestInvoice& t)
{
    const char* client = t.client.c_str();
    if (t.bCompany) {
        COMPANYPROFILE co {};
        Put(co.szCompanyName, sizeof co.szCompanyName, "Marlow Accounting Group");
        Put(co.szAddress1, sizeof co.szAddress1, "12 Quay Street");
        Put(co.szCity, sizeof co.szCity, "Portland");
        Put(co.szState, sizeof co.szState, "OR");
        Put(co.szZip, sizeof co.szZip, "97201");
        Put(co.szPhone, sizeof co.szPhone, "503-555-0100");
        Put(co.szFax, sizeof co.szFax, "503-555-0101");
        WritePlain(RQ_COMPANYPROFILE, &co, sizeof co);
    }
    if (t.bClient) {
        CLIENT cl {};
        Put(cl.szName, sizeof cl.szName, t.client);
        Put(cl.szContactFirst, sizeof cl.szContactFirst, "Ada");
        Put(cl.szContactLast, sizeof cl.szContactLast, "Finch");
        Put(cl.szAddress1, sizeof cl.szAddress1, "400 Elm Avenue");
        Put(cl.szCity, sizeof cl.szCity, "Salem");
        Put(cl.szState, sizeof cl.szState, "OR");
        Put(cl.szZip, sizeof cl.szZip, "97301");
        Put(cl.szCountry, sizeof cl.szCountry, "Usa");
        WritePlain(RQ_CLIENT, &cl, sizeof cl);
    }
    EXPECT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, client)), DBV_OK);
    HLOCAL hInvoice = InvoiceBlock(RQ_WIPINVOICE, client, t.number.c_str(), t.lAmount, 0,
                                   t.intro.empty() ? nullptr : t.intro.c_str());
    // The pointer reaches into the locked block, so the fields are set before Unlock and the block
    // is written only afterwards.
    auto* inv = reinterpret_cast<INVOICE*>(Lock(hInvoice) + REQMEMBER_RECORD);
    inv->lTax = t.lTax;
    // Dates fill eight bytes with no terminator. The due date is 30 days after the invoice date
    // and the discount date 10 days after it; with 2000 thousandths of a percent the terms come to
    // "2%/10 Net 30".
    std::memcpy(inv->achInvoiceDate, "20240105", 8);
    std::memcpy(inv->achDueDate, "20240204", 8);
    std::memcpy(inv->achDiscountDate, "20240115", 8);
    inv->lDiscountPercent = 2000;
    inv->lDiscountAmount = 150;
    Put(inv->szGreeting, sizeof inv->szGreeting, t.greeting);
    inv->bAddressPosition = static_cast<BYTE>(t.cPlace);
    inv->bPrintFlags = t.bFlags;
    Unlock(hInvoice);
    EXPECT_EQ(dbv_Write(hInvoice), DBV_OK);
    // Taken after the write; it is the target address for moving the items below.
    LONG lInvoice = AddressOf(hInvoice);
    SHORT nSequence = 1;
    for (const TestGroup& g : t.groups) {
        // The item's short text is cut to 35 characters, while the whole description goes along as
        // the item's own comment. Sequence numbers start at 1 and follow the order of the groups.
        HLOCAL hItem = ItemBlock(client, nSequence++, g.description.substr(0, 35).c_str(), ITEMCOMMENT_OWN,
                                 g.description.c_str());
        auto* it = reinterpret_cast<INVOICEITEM*>(Lock(hItem) + REQMEMBER_RECORD);
        it->lAmount = g.lAmount;
        it->lBillableAmount = g.lBillable;
        it->bTaxable = static_cast<BYTE>(g.bTaxable);
        // The tax is stored as the test gives it; nothing here derives it from the rate, so a test
        // has to supply matching amounts itself.
        it->lTax = g.lTax;
        it->lTaxRate = 8250;
        // One byte holds both the kind letter and the non-billable flag bit.
        it->bKind = static_cast<BYTE>('G' | (g.bNonBillable ? ITEMKIND_NONBILLABLE : 0));
        Unlock(hItem);
        LONG lItem = 0;
        EXPECT_EQ(WriteAndFree(hItem, &lItem), DBV_OK);
        for (const TestForm& f : g.forms) {
            // Any type other than time or expense is treated as a fixed form. The branches below
            // must choose the same way, because the code decides which record layout rec is cast
            // to.
            WORD code = f.lType == RT_TIMEFORM ? RQ_WIPTIMEFORM : f.lType == RT_EXPENSEFORM ? RQ_WIPEXPENSEFORM
                                                                                           : RQ_WIPFIXEDFORM;
            HLOCAL hForm = FormBlock(code, client, f.professional.c_str(), "Audit", "20240102",
                                     f.comment.empty() ? nullptr : f.comment.c_str(), "Lee");
            BYTE* rec = Lock(hForm) + REQMEMBER_RECORD;
            if (f.lType == RT_TIMEFORM) {
                // For a time form lAmount is the hourly rate and the minutes go in separately; no
                // total is stored here.
                reinterpret_cast<TIMEFORM*>(rec)->lRate = f.lAmount;
                reinterpret_cast<TIMEFORM*>(rec)->lBillableHours = f.lMinutes;
                std::memcpy(reinterpret_cast<TIMEFORM*>(rec)->achToDate, "20240103", 8);
            } else if (f.lType == RT_EXPENSEFORM) {
                reinterpret_cast<EXPENSEFORM*>(rec)->lAmount = f.lAmount;
            } else {
                reinterpret_cast<FIXEDFORM*>(rec)->lAmount = f.lAmount;
            }
            Unlock(hForm);
            LONG lForm = 0;
            EXPECT_EQ(WriteAndFree(hForm, &lForm), DBV_OK);
            HLOCAL hMove = MemberAt(code, client, lForm, 221);
            EXPECT_EQ(dbv_MoveRecord(lItem, hMove, MOVE_FORMTOITEM), DBV_OK);
            Free(hMove);
        }
        // The item is attached after its forms, once the inner loop has moved them all.
        HLOCAL hMove = MemberAt(RQ_WIPITEM, client, lItem, 44 + 57);
        EXPECT_EQ(dbv_MoveRecord(lInvoice, hMove, MOVE_ITEMTOINVOICE), DBV_OK);
        Free(hMove);
    }
    return hInvoice;
}

void FreeInvoice(HLOCAL h)
{
    // The comment is a separate block whose handle is kept in the invoice block, so it has to be
    // freed first. Zero or a negative value is not a handle to free.
    if (CommentOf(h) > 0)
        LocalFree(static_cast<HLOCAL>(CommentOf(h)));
    Free(h);
}

// Searches in drawing order. The pointer refers into texts and is valid only while the page exists
// and that vector is unchanged.
const DrawnText* DrawnPage::Find(const std::string& s, bool bPrefix) const
{
    for (const DrawnText& t : texts)
        if (t.text == s || (bPrefix && t.text.compare(0, s.size(), s) == 0))
            return &t;
    return nullptr;
}

namespace {

// Drawing state carried from record to record: alignment and position are set by their own records
// and apply to those that follow. ReadPages starts each page with a new reader, so nothing carries
// over between pages.
struct PageReader {
    DrawnPage page;
    UINT nAlign = TA_LEFT;
    int x = 0, y = 0;
};

int ReadRecord(const METARECORD* r, int, LPARAM lParam)
{
    auto* pr = reinterpret_cast<PageReader*>(lParam);
    switch (r->rdFunction) {
    // Keeps only the horizontal bits, so a vertical setting such as TA_BASELINE does not disturb a
    // comparison with TA_LEFT, TA_RIGHT or TA_CENTER.
    case META_SETTEXTALIGN: pr->nAlign = static_cast<UINT>(r->params[0]) & (TA_RIGHT | TA_CENTER); break;
    case META_TEXTOUT:
        pr->page.texts.push_back({r->params[0], r->params[1], pr->nAlign, std::string(r->text, r->cbText)});
        break;
    case META_MOVETO: pr->x = r->params[0]; pr->y = r->params[1]; break;
    // A rule runs from the last MoveTo to this x. Only the starting y is kept, since rules are
    // taken to be horizontal.
    case META_LINETO: pr->page.rules.push_back({pr->x, r->params[0], pr->y}); break;
    }
    return 1;
}

} // namespace

// The block holds an array of metafile handles and stays locked while they are read. The caller
// keeps ownership; the returned pages are copies.
std::vector<DrawnPage> ReadPages(HGLOBAL hPages, int nPages)
{
    std::vector<DrawnPage> pages;
    auto* a = static_cast<HMETAFILE*>(GlobalLock(hPages));
    for (int i = 0; i < nPages; i++) {
        PageReader reader;
        EnumMetaFile(a[i], ReadRecord, reinterpret_cast<LPARAM>(&reader));
        pages.push_back(reader.page);
    }
    GlobalUnlock(hPages);
    return pages;
}

// Lays out the invoice and also measures the 10 cpi font on the same information context, so tests
// can work out expected positions in the layout's own units.
LaidOut LayOut(HLOCAL hInvoice, const char* pszClient, LONG lFirstTop, LONG lTop, LONG lBottom, BOOL bDetail)
{
    LaidOut out;
    auto* req = reinterpret_cast<REQINVOICE*>(Lock(hInvoice));
    // The record and its introduction are copied, so the block can be unlocked before the layout;
    // p points at these locals, which live until the function returns.
    INVOICE inv = req->rec;
    std::string intro = req->h.hComment > 0 ? CommentText(req->h.hComment) : "";
    INVOICEPRINT p {};
    p.pInvoice = &inv;
    p.lAddress = req->h.lAddress;
    p.pszIntroduction = intro.c_str();
    p.pszClient = pszClient;
    p.lFirstTop = lFirstTop;
    p.lTop = lTop;
    p.lBottom = lBottom;
    p.bDetail = bDetail;
    std::strcpy(p.szProfessional, "Professional");
    std::strcpy(p.szProject, "Project");
    std::strcpy(p.szActivity, "Activity");
    Unlock(hInvoice);
    HDC hic = GetCurrentReportIC();
    MeasurePage(hic, &out.m);
    out.bOk = LayoutInvoice(hic, &p, &out.hPages, &out.nPages);
    HFONT hFont = GetReportFont(hic, REPORT_FONT_10CPI, "Courier 10cpi");
    HGDIOBJ hOld = SelectObject(hic, hFont);
    TEXTMETRIC tm {};
    GetTextMetrics(hic, &tm);
    // The old font goes back first, because a font still selected into a context must not be
    // deleted.
    SelectObject(hic, hOld);
    DeleteObject(hFont);
    DeleteDC(hic);
    // Line spacing is the character height plus the external leading; nHeight keeps the height
    // alone.
    out.h = tm.tmHeight + tm.tmExternalLeading;
    out.nHeight = tm.tmHeight;
    out.A = tm.tmMaxCharWidth;
    out.a = tm.tmAveCharWidth;
    if (out.bOk)
        out.pages = ReadPages(out.hPages, out.nPages);
    return out;
}

// Releases the recorded metafiles and clears the handle and count; the copies in pages remain
// readable.
void FreeLaidOut(LaidOut* p)
{
    DeletePageArray(p->hPages, p->nPages);
    p->hPages = 0;
    p->nPages = 0;
}
